#pragma once
// The program's open and save dialogs for pictures. For now they are the
// class library's dialogs; the picture preview beside the file list joins
// them here.
#include "platform/dialogs.h"

class TFileOpenDialog : public TOpenDialog {
 public:
  explicit TFileOpenDialog(TComponent* owner);

 protected:
  std::string ClassName() const override { return "TFileOpenDialog"; }
};

class TFileSaveDialog : public TSaveDialog {
 public:
  explicit TFileSaveDialog(TComponent* owner);

 protected:
  std::string ClassName() const override { return "TFileSaveDialog"; }
};
