#pragma once
// Showing help pages. A page goes to the desktop's handler for web pages;
// where none takes it, or the page is not there, a message says so and names
// the page's file, so that the user can still open it by hand.
#include <string>

// Opens an existing page; false, after the message, when nothing opened it.
bool OpenHelpPage(const std::string& page);
// Opens the page of Topic under the folder of HelpFile (the start page for
// an empty topic); false, after the message, when it could not be shown.
bool ShowHelpPage(const std::string& helpFile, const std::string& topic);
