#pragma once
// The program's open and save dialogs for pictures. For now they are the
// class library's dialogs; the picture preview beside the file list joins
// them here. The save dialog keeps the file name's extension in step with the
// chosen file type, so that the file is written in that type.
#include <string>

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

  // After the user confirmed a name, its extension follows the chosen type
  // (FitToFilter); a different name that exists is confirmed first.
  bool Execute() override;
  // The first pattern of the chosen filter: "*.png" for the index 1 of
  // "Pictures|*.png;*.bmp|All|*.*"; empty beyond the filter's pairs.
  std::string GetFilterExtension() const;
  // The name in the box takes the chosen filter's extension ("cat" and
  // "cat.bmp" become "cat.png"); an empty box shows the pattern itself.
  void TypeChanged() override;
  // FileName with the chosen filter's extension: kept when it already has one
  // of the filter's extensions, replaced when it has none or that of another
  // picture type, added otherwise ("my.picture" becomes "my.picture.png").
  std::string FitToFilter(const std::string& fileName) const;

 protected:
  std::string ClassName() const override { return "TFileSaveDialog"; }
};
