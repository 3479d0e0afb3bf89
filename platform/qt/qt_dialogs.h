#pragma once
// The dialogs of the form system on Qt's own dialogs: the message box, the
// folder chooser and the open and save dialogs, owned by Owner (nil: none).
#include <string>

#include "platform/form_system.h"

class QWidget;

int32_t ShowQtMessageBox(const TMessageBox& request, QWidget* owner);
bool ChooseQtFolder(QWidget* owner, const std::string& caption, const std::string& root,
                    const std::string& directory, std::string& chosen);
bool RunQtFileDialog(TFileDialogRequest& request, QWidget* owner);
