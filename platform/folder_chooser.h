#pragma once
// The folder chooser: the file dialog in folder mode, opened at a folder of
// the caller's (the program folder, typically), answering the chosen folder.
// As with the other dialogs, a responder answers in place of the user in
// headless runs and tests; without one on the offscreen platform it answers
// as cancelled at once.
#include <functional>
#include <string>

// Shows the chooser with Caption, starting at Directory when it exists and
// at Root otherwise. True with the chosen folder in Directory (without a
// trailing separator); false, Directory unchanged, on Cancel.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);

// Answers a chooser in place of the user: true with a folder in Directory,
// false for Cancel. Returns the previous responder; empty restores the dialog.
using TFolderChooserResponder =
    std::function<bool(const std::string& caption, const std::string& root, std::string& directory)>;
TFolderChooserResponder SetFolderChooserResponder(TFolderChooserResponder responder);
