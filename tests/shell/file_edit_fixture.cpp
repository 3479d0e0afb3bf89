/*
 * Builds one strip of each kind for the given owner and overwrites the caller's three pointers
 * with them.
 */
#include "file_edit_fixture.h"

#include "controls/frame_box.h"
#include "controls/image_box.h"
#include "controls/phase_box.h"

namespace file_edit_test {

void MakeStrips(TComponent* owner, TWinControl*& images, TWinControl*& phases, TWinControl*& frames) {
  images = new TImageBox(owner);
  phases = new TPhaseBox(owner);
  frames = new TFrameBox(owner);
}

}  // namespace file_edit_test
