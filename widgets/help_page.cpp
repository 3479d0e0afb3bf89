/*
 * Resolves a help topic to a page and hands it to the desktop, with a message dialog for either
 * step's failure.
 */
#include "widgets/help_page.h"

#include "foundation/error_messages.h"
#include "foundation/help.h"
#include "foundation/texts/txt_stampanim.h"
#include "platform/desktop_services.h"
#include "widgets/message_dialog.h"

bool OpenHelpPage(const std::string& page) {
  if (OpenFileWithDesktop(page)) return true;
  ShowInfoDialog(FormatText(txtHelpPageNotShown, page));
  return false;
}

bool ShowHelpPage(const std::string& helpFile, const std::string& topic) {
  const std::string page = ResolveHelpTopic(helpFile, topic);
  if (page.empty()) {
    // The resolved name is empty here, so HelpTopicPath supplies the path to show.
    ShowInfoDialog(FormatText(txtHelpPageMissing, HelpTopicPath(helpFile, topic)));
    return false;
  }
  return OpenHelpPage(page);
}
