// The organiser boxes of the Animation category, the Help and Other categories.
#include "canvas/document_container.h"
#include "canvas/pick_color_task.h"
#include "controls/eye.h"
#include "controls/frame_box.h"
#include "controls/hint_gadgets.h"
#include "controls/image_box.h"
#include "controls/logo.h"
#include "controls/phase_box.h"
#include "foundation/texts/txt_factories.h"
#include "shell/factories.h"
#include "shell/global_menu.h"
#include "widgets/button_factories.h"
#include "widgets/factory.h"
#include "widgets/menu_bar_factory.h"

// Registers the organiser boxes, the hint gadgets, the menu bar, the eye and the logo by making a
// factory for each under the category passed in and remembering it with Add. An empty caption
// leaves out a box, the menu bar, the eye or the logo, while the hint gadgets are made whatever
// their captions hold. Menus, GlobalMenu and PickColorTask are read during these calls, so they
// have to be set beforehand.
void TFactories::AnimationBoxesInitialize(TFactoryCategory* c) {
  if (!facAnimationImageBox.empty())
    Add(new TImageBoxFactory(c, "Animation|ImageBox", facAnimationImageBox))->PopupMenu = Menus.Image;
  if (!facAnimationPhaseBox.empty())
    Add(new TPhaseBoxFactory(c, "Animation|PhaseBox", facAnimationPhaseBox))->PopupMenu = Menus.Phase;
  if (!facAnimationFrameBox.empty())
    Add(new TFrameBoxFactory(c, "Animation|FrameBox", facAnimationFrameBox))->PopupMenu = Menus.Frame;
}

void TFactories::HelpInitialize(TFactoryCategory* c) {
  const std::pair<const char*, const std::string*> hints[] = {{"Help|Hint|Main", &facHelpHintMain},
                                                              {"Help|Hint|XPos", &facHelpHintXPos},
                                                              {"Help|Hint|YPos", &facHelpHintYPos},
                                                              {"Help|Hint|Width", &facHelpHintWidth},
                                                              {"Help|Hint|Height", &facHelpHintHeight}};
  // Counts along with the table, so Main gets part 0, XPos 1 and Height 4; moving a row changes
  // the part its gadget gets.
  uint8_t part = 0;
  for (const auto& [id, caption] : hints) Add(new THintGadgetFactory(c, id, *caption, part++));
  // The cast gives nil when PickColorTask is nil or of another type, and the factory is made all
  // the same.
  Add(new TColorHintFactory(c, "Help|Hint|Color", facHelpHintColor,
                            dynamic_cast<TPickColorTask*>(PickColorTask)));
}

void TFactories::OtherInitialize(TFactoryCategory* c) {
  if (!facOtherMenu.empty()) Add(new TMenuBarFactory(c, "Other|Menu", facOtherMenu, GlobalMenu));
  if (!facOtherEye.empty()) Add(new TEyeFactory(c, "Other|Eye", facOtherEye));
  if (!facOtherLogo.empty()) Add(new TLogoFactory(c, "Other|Logo", facOtherLogo));
}
