#pragma once
// Help topics. Commands, gadgets and dialogs register their topic (a page
// path relative to the help folder, such as "Commands\New.htm") once and keep
// the returned help-context number; numbers run 1, 2, 3, ... in registration
// order, 0 is no topic. ShowHelp opens a topic's page with the desktop's
// handler.
#include <cstdint>
#include <string>

#include "platform/messages.h"

// '' gives 0; a registered topic (ASCII case-blind) its number; a new one the next.
int32_t RegisterHelpTopic(const std::string& topic);
// The topic as first registered; '' for 0 or an unknown number.
std::string GetHelpTopicName(int32_t context);

// The page of Topic under the folder of HelpFile, matched without regard to
// letter case; HelpFile itself for an empty topic. '' when the page does not
// exist or the topic is absolute or climbs out with "..".
std::string ResolveHelpTopic(const std::string& helpFile, const std::string& topic);
// Where the page of Topic belongs, in the system's form, whether it is there
// or not (what a message names when it cannot be shown); HelpFile for an
// empty topic.
std::string HelpTopicPath(const std::string& helpFile, const std::string& topic);
// Opens the page of Topic (see ResolveHelpTopic); false when there is none or
// the desktop cannot open it. Window is the caller's (unused here).
bool ShowHelp(const std::string& helpFile, const std::string& topic, HWND window = 0);

// The registry lives from InitializeHelp to FinalizeHelp.
void InitializeHelp();
void FinalizeHelp();
