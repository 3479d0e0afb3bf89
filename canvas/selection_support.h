#pragma once
// Small shared helpers of the selection tool's files: the document state the
// operations consult.
#include "brushes/editor.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/undo.h"

namespace selection_support {

inline bool UndoListUpdating() { return UndoList && UndoList->Changes.GetUpdating(); }
inline bool ImagesUpdating() { return !Images || Images->Changes->GetUpdating(); }
inline TFrame* CurrentFrame() { return Images ? Images->CurrentFrame : nullptr; }
inline TImage* CurrentImage() { return Images ? Images->CurrentImage : nullptr; }
inline bool HasHistory() { return CurrentImage() && CurrentImage()->History; }
inline bool AntiAliasing() { return Editor && Editor->IsAntiAliasing; }

}  // namespace selection_support
