#include "widgets/file_dialogs.h"

TFileOpenDialog::TFileOpenDialog(TComponent* owner) : TOpenDialog(owner) {}

TFileSaveDialog::TFileSaveDialog(TComponent* owner) : TSaveDialog(owner) {}
