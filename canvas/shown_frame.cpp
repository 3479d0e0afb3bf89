/*
 * Looks up the frame to show, giving null mid-update, when the selection may be half changed.
 */
#include "canvas/shown_frame.h"

#include "document/document_changes.h"
#include "document/document_list.h"

TFrame* ShownFrame() {
  if (!Images || Images->Changes->GetUpdating()) return nullptr;
  if (Images->CurrentFrame) return Images->CurrentFrame;
  return Images->FirstSelectedFrame(Images->GetSelection());
}
