#pragma once
// Sets the interface size for a test and puts it back afterwards; without a
// skins registry it makes a bare one for the time. That one lets go of the
// skins still registered rather than freeing them: their owners free them.
#include <cstdint>

#include "widgets/skin.h"

namespace skin_test {

class TSkinSizeScope {
 public:
  explicit TSkinSizeScope(int32_t percent) : FMade(!Skins) {
    if (FMade) Skins = new TSkins;
    FOld = Skins->Size;
    Skins->SetSize(percent);
  }
  ~TSkinSizeScope() {
    if (!Skins) return;
    if (FMade) {
      Skins->Items.clear();
      delete Skins;
      Skins = nullptr;
    } else {
      Skins->SetSize(FOld);
    }
  }
  TSkinSizeScope(const TSkinSizeScope&) = delete;
  TSkinSizeScope& operator=(const TSkinSizeScope&) = delete;

 private:
  bool FMade;
  int32_t FOld = TSkins::DefaultSize;
};

}  // namespace skin_test
