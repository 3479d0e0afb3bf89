// Tool boxes: the non-client band of each state, the floating placement that
// follows the main form and stays reachable, the close button and toggle
// command, title drags, the alternative layout and the settings block with
// damaged values.
#include "widgets/tool_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dock_fixture.h"
#include "skin_size_scope.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_box_title.h"
#include "widgets/tool_window.h"

using namespace dock_test;

namespace {

class ToolBoxTest : public DockFixture {
 protected:
  void SetUp() override {
    DockFixture::SetUp();
    InitializeCommands();
    InitializeToolBoxes();
    Boxes = new TToolBoxFactory(nullptr, "ToolBox", "ToolBox",
                                TToolBoxTitleDragEvent(this, &ToolBoxTest::TitleDrag), {});
  }
  void TearDown() override {
    if (Application) Application->SetMainForm(nullptr);
    Form.reset();
    FinalizeToolBoxes();
    FinalizeCommands();
    DockFixture::TearDown();
  }
  void TitleDrag(TToolBox* box, int32_t x, int32_t y) {
    Dragged = box;
    Grab = {x, y};
  }
  TToolBox* MakeBox() { return static_cast<TToolBox*>(Boxes->CreateControl()); }
  // A main form at the bounds given.
  void MakeMainForm(const TRect& bounds) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBoundsRect(bounds);
    Application->SetMainForm(Form.get());
  }

  TToolBoxFactory* Boxes = nullptr;
  std::unique_ptr<TForm> Form;
  TToolBox* Dragged = nullptr;
  TPoint Grab;
};

TEST_F(ToolBoxTest, TheBandFollowsStateTitleAndGrip) {
  struct TCase {
    const char* Name;
    bool Docked;
    int32_t TitleAlign;
    bool Titles;
    bool Locked;
    TToolBoxKind Kind;
    TRect Margins;
  };
  const TCase cases[] = {
      {"floating, title on top", false, 1, true, false, tkHorizontal, {-2, -16, 2, 2}},
      {"floating, title on the left", false, 0, true, false, tkHorizontal, {-16, -2, 2, 2}},
      {"docked, title at the bottom", true, 3, true, false, tkHorizontal, {-1, -1, 1, 15}},
      {"docked grip of a horizontal box", true, 1, false, false, tkHorizontal, {-9, -1, 1, 1}},
      {"docked grip at the right end", true, 2, false, false, tkHorizontal, {-1, -1, 9, 1}},
      {"docked grip of a vertical box", true, 3, false, false, tkVertical, {-1, -1, 1, 9}},
      {"a locked box has no grip", true, 1, false, true, tkHorizontal, {-1, -1, 1, 1}},
      {"a side that names nothing: no title", false, 5, true, false, tkHorizontal, {-2, -2, 2, 2}},
      {"a side that names nothing: no grip", true, -1, false, false, tkHorizontal, {-1, -1, 1, 1}},
  };
  TFramedDock* border = MakeDock();
  for (const TCase& c : cases) {
    TToolBox* box = MakeBox();
    box->SetTitle(c.TitleAlign, c.Titles, c.Titles);
    box->SetIsLocked(c.Locked);
    box->SetKind(c.Kind);
    if (c.Docked) {
      ASSERT_TRUE(InsertAt(border, box, Boxes, {0, 0, 40, 40})) << c.Name;
    }
    TRect m;
    box->GetNCMargins(m);
    EXPECT_EQ(m, c.Margins) << c.Name;
    // The strip the band holds is the title gadget's place.
    box->LayoutNC(40, 40);
    const TRect strip = box->GetTitleRect(40, 40);
    EXPECT_EQ(box->Title->Visible, !IsEmptyRect(strip)) << c.Name;
    EXPECT_EQ(box->Close->Visible, box->HasTitle()) << c.Name;
    delete box;
  }
  // Boxes never nest.
  TToolBox* box = MakeBox();
  EXPECT_FALSE(box->CanAccept(MakeBox(), Boxes, {}, {}));
}

// A docked box without title in the standard face colour shades the frame
// bands at both of its ends, the grip with them, across its thickness, at
// the skin's size; in another colour, or with a title, the frame stays plain.
TEST_F(ToolBoxTest, ADockedBoxWithoutTitleShadesItsEndBands) {
  const skin_test::TSkinSizeScope skinSize(150);
  struct TCase {
    const char* Name;
    TToolBoxKind Kind;
    int32_t TitleAlign;
    bool Locked;
    // How deep the bands reach in from the first and the last end.
    int32_t First, Last;
  };
  const TCase cases[] = {
      {"horizontal, grip at the left", tkHorizontal, 1, false, 9, 1},
      {"horizontal, grip at the right", tkHorizontal, 2, false, 1, 9},
      {"horizontal, locked", tkHorizontal, 1, true, 1, 1},
      {"vertical, grip at the top", tkVertical, 1, false, 9, 1},
      {"vertical, grip at the bottom", tkVertical, 3, false, 1, 9},
  };
  TFramedDock* border = MakeDock();
  const TRGBA face{200, 200, 200, 255};
  const auto frame = [&](TToolBox* box, TColor color) {
    box->SetColor(color);
    auto p = std::make_unique<TPixels>(box->Width(), box->Height());
    p->Fill(face);
    box->PaintNCFrame(p.get());
    return p;
  };
  const auto same = [](const TPixels& a, const TPixels& b) {
    for (int32_t y = 0; y < a.Height; ++y)
      for (int32_t x = 0; x < a.Width; ++x)
        if (*a.PixelAt(x, y) != *b.PixelAt(x, y)) return false;
    return true;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TToolBox* box = MakeBox();
    box->SetTitle(c.TitleAlign, false, false);
    box->SetIsLocked(c.Locked);
    box->SetKind(c.Kind);
    ASSERT_TRUE(InsertAt(box, MakeGadget(1, 40, 30), Gadgets, {0, 0, 40, 30}));
    ASSERT_TRUE(InsertAt(border, box, Boxes, {0, 0, 60, 40}));
    const int32_t w = box->Width(), h = box->Height();
    ASSERT_GE(w, 40);
    ASSERT_GE(h, 30);
    const std::unique_ptr<TPixels> plain = frame(box, clRed);
    const std::unique_ptr<TPixels> shaded = frame(box, clBtnFace);
    EXPECT_FALSE(same(*plain, *shaded));
    if (c.Kind == tkHorizontal) {
      PaintVerticalShading(plain.get(), {0, 0, c.First, h}, 96);
      PaintVerticalShading(plain.get(), {w - c.Last, 0, w, h}, 96);
    } else {
      PaintHorizontalShading(plain.get(), {0, 0, w, c.First}, 96);
      PaintHorizontalShading(plain.get(), {0, h - c.Last, w, h}, 96);
    }
    EXPECT_TRUE(same(*plain, *shaded));
    // With a title the frame is the same in any colour.
    box->SetTitle(c.TitleAlign, true, true);
    EXPECT_TRUE(same(*frame(box, clRed), *frame(box, clBtnFace)));
    delete box;
  }
}

TEST_F(ToolBoxTest, FloatingPlacementFollowsTheMainForm) {
  MakeMainForm({100, 100, 500, 400});
  TToolBox* box = MakeBox();
  struct TCase {
    const char* Name;
    int32_t DeltaLeft, DeltaRight, Width;
    TRect Form;
    int32_t WantLeft;
  };
  const TCase cases[] = {
      // Near the left edge: keeps its distance to the form's left edge.
      {"left edge kept", 10, -300, 90, {150, 100, 550, 400}, 160},
      // Hanging out to the right by more than all but 32 of its pixels: its
      // left edge keeps its distance to the form's right edge.
      {"outside right: left edge kept", 390, 290, 300, {50, 100, 450, 400}, 450 + 290 - 300},
      // Less far out: its right edge keeps its distance to the form's right edge.
      {"partly outside: right edge kept", 300, 200, 300, {50, 100, 450, 400}, 450 + 200 - 300},
  };
  for (const TCase& c : cases) {
    box->NormalPlacement = {c.DeltaLeft, 20, c.DeltaRight, -200, c.Width, 80, true};
    Form->SetBoundsRect(c.Form);
    TRect r;
    box->GetFloatingRect(c.Width, 80, r);
    EXPECT_EQ(r.Left, c.WantLeft) << c.Name;
    EXPECT_EQ(r.Width(), c.Width) << c.Name;
    EXPECT_EQ(r.Top, c.Form.Top + 20) << c.Name;
  }
  // Without a placement the box keeps its place.
  box->NormalPlacement.IsSet = false;
  box->AroundRect = MakeBounds(300, 200, 50, 40);
  TRect r;
  box->GetFloatingRect(50, 40, r);
  EXPECT_EQ(r, MakeBounds(300, 200, 50, 40));
}

TEST_F(ToolBoxTest, AFloatingTitleStaysGrabbable) {
  const TRect desk = Screen->DesktopRect();
  TToolBox* box = MakeBox();
  // Above the desktop: moved down until 8 pixels of the title show.
  box->AroundRect = MakeBounds(desk.Left + 50, desk.Top - 200, 100, 60);
  TRect r;
  box->GetFloatingRect(100, 60, r);
  const TRect title = box->GetTitleRect(100, 60);
  EXPECT_EQ(r.Top + title.Bottom, desk.Top + 8);
  EXPECT_EQ(r.Left, desk.Left + 50);
  // Far to the right: 8 pixels of the title left of the close button show.
  box->AroundRect = MakeBounds(desk.Right + 500, desk.Top + 10, 100, 60);
  box->GetFloatingRect(100, 60, r);
  EXPECT_EQ(r.Left + title.Left, desk.Right - 8);
  // Without title the whole box comes inside.
  box->SetTitle(1, false, false);
  box->GetFloatingRect(100, 60, r);
  EXPECT_TRUE(IsRectInRect(desk, r));
}

// A caption longer than a narrow box's title strip is cut before the first
// button at the strip's end (the close button, a tool window's minimise
// button), not drawn on under the buttons' see-through faces.
TEST_F(ToolBoxTest, ALongCaptionStopsBeforeTheTitleButtons) {
  auto* windows = new TToolWindowFactory(nullptr, "ToolWindow", "ToolWindow", {}, {});
  struct TCase {
    const char* Name;
    TToolBox* Box;
    TNCGadget* FirstButton;
  };
  TToolBox* box = MakeBox();
  auto* window = static_cast<TToolWindow*>(windows->CreateControl());
  const TCase cases[] = {{"tool box", box, box->Close}, {"tool window", window, window->MinMax}};
  const int32_t w = 60, h = 39;
  for (const TCase& c : cases) {
    c.Box->SetBounds(200, 200, w, h);
    auto paint = [&](const std::string& caption, TPixels& p) {
      c.Box->SetCaption(caption);
      c.Box->LayoutNC(w, h);
      p.SetSize(c.Box->Title->Width, c.Box->Title->Height);
      c.Box->Title->Paint(&p);
    };
    TPixels bare, titled;
    paint("", bare);
    paint("Tool window 12", titled);
    ASSERT_TRUE(c.FirstButton->Visible) << c.Name;
    const int32_t end = c.FirstButton->Left - c.Box->Title->Left - 1;
    ASSERT_GT(end, c.Box->Title->Inset) << c.Name;
    auto inked = [&](int32_t x) {
      for (int32_t y = 0; y < bare.Height; ++y)
        if (!(bare.GetPixel(x, y) == titled.GetPixel(x, y))) return true;
      return false;
    };
    bool textShows = false;
    for (int32_t x = 0; x < end; ++x) textShows = textShows || inked(x);
    EXPECT_TRUE(textShows) << c.Name;
    for (int32_t x = end; x < bare.Width; ++x) EXPECT_FALSE(inked(x)) << c.Name << ", column " << x;
  }
  // A title on the side has its buttons at the start: the text runs on to the end.
  box->SetTitle(0, true, true);
  box->LayoutNC(w, h);
  EXPECT_EQ(box->Title->TextEnd, -1);
}

// Every repaint of the band lays it out first, and a change found there asks
// for another repaint: a second layout at the same size must change nothing,
// or the box keeps painting itself while the program is idle. A tool window's
// minimise button moves the caption's end (title on top) or start (title at
// the side) after the tool box has placed its close button.
TEST_F(ToolBoxTest, LayingTheBandOutAgainAtTheSameSizeAsksForNoRepaint) {
  MakeMainForm(MakeBounds(0, 0, 400, 300));
  Form->Show();
  auto* windows = new TToolWindowFactory(nullptr, "ToolWindow", "ToolWindow", {}, {});
  TToolBox* box = MakeBox();
  auto* window = static_cast<TToolWindow*>(windows->CreateControl());
  struct TCase {
    const char* Name;
    TToolBox* Box;
    TTitleAlign Side;
  };
  const TCase cases[] = {{"tool box, title on top", box, TTitleAlign::taTop},
                         {"tool box, title at the left", box, TTitleAlign::taLeft},
                         {"tool window, title on top", window, TTitleAlign::taTop},
                         {"tool window, title at the left", window, TTitleAlign::taLeft}};
  for (TToolBox* b : {box, static_cast<TToolBox*>(window)})
    ASSERT_TRUE(InsertAt(b, MakeGadget(1, 100, 60), Gadgets, {0, 0, 100, 60}));
  for (const TCase& c : cases) {
    c.Box->SetTitle(int32_t(c.Side), true, true);
    c.Box->SetBounds(450, 100, 120, 90);
    c.Box->Show();
    c.Box->UpdateBounds(dsAll);
    ASSERT_TRUE(c.Box->HandleAllocated() && IsWindowVisible(c.Box->WindowHandle())) << c.Name;
    c.Box->LayoutNC(c.Box->Width(), c.Box->Height());
    ASSERT_TRUE(c.Box->Title->Visible && c.Box->Close->Visible) << c.Name;
    if (c.Box == window) ASSERT_TRUE(window->MinMax->Visible) << c.Name;
    const int32_t inset = c.Box->Title->Inset, textEnd = c.Box->Title->TextEnd;
    c.Box->PendingNCRect = {};
    c.Box->LayoutNC(c.Box->Width(), c.Box->Height());
    EXPECT_TRUE(IsEmptyRect(c.Box->PendingNCRect)) << c.Name;
    EXPECT_EQ(c.Box->Title->Inset, inset) << c.Name;
    EXPECT_EQ(c.Box->Title->TextEnd, textEnd) << c.Name;
    c.Box->Hide();
  }
}

TEST_F(ToolBoxTest, CloseButtonToggleCommandAndTitleDrag) {
  TToolBox* box = MakeBox();
  box->SetBounds(200, 200, 80, 60);
  box->ShowBox();
  EXPECT_TRUE(box->Visible());
  EXPECT_TRUE(box->IsShown);
  box->Command->Update();
  EXPECT_TRUE(box->Command->Checked());
  box->Close->Click();
  EXPECT_FALSE(box->Visible());
  EXPECT_FALSE(box->IsShown);
  box->Command->Update();
  EXPECT_FALSE(box->Command->Checked());
  box->Command->Execute(nullptr);
  EXPECT_TRUE(box->IsShown);
  // The caption names the command.
  box->SetCaption("Colours");
  EXPECT_EQ(box->Command->Caption(), "Colours");
  // An associated box is not toggled by its command.
  TToolBoxAssociation group(9, "Group", false);
  box->SetAssociation(&group);
  EXPECT_FALSE(box->Command->IsOn());
  box->Command->Execute(nullptr);
  EXPECT_TRUE(box->IsShown);
  box->SetAssociation(nullptr);

  // A press on the title becomes a drag once the pointer moved far enough.
  box->LayoutNC(box->Width(), box->Height());
  TNCTitle* title = box->Title;
  title->MouseDown(mbLeft, 10, 5);
  title->MouseMove(12, 6);
  EXPECT_EQ(Dragged, nullptr);
  title->MouseMove(10 + DragDistanceX, 5);
  EXPECT_EQ(Dragged, box);
  const TRect client = box->ClientRectInWindow();
  EXPECT_EQ(Grab, (TPoint{10 + title->Left - client.Left, 5 + title->Top - client.Top}));
  EXPECT_FALSE(title->Tracking);
}

TEST_F(ToolBoxTest, AMenuItemLetsGoOfADyingToggleCommand) {
  TToolBox* box = MakeBox();
  box->SetCaption("Layers");
  auto item = std::make_unique<TToolBoxMenuItem>(nullptr);
  item->SetCommand(box->Command);
  EXPECT_EQ(item->Caption, "Layers");
  delete box;
  EXPECT_EQ(item->Command, nullptr);
}

TEST_F(ToolBoxTest, TheAlternativeLayoutSwapsVisibility) {
  TToolBox* plain = MakeBox();
  TToolBox* independent = MakeBox();
  TToolBoxAssociation group(9, "Group", true);
  independent->SetAssociation(&group);
  plain->LayoutVisible = true;
  plain->AltVisible = false;
  EXPECT_TRUE(plain->NeedsRelayout());
  EXPECT_FALSE(plain->LayoutVisible);
  EXPECT_TRUE(plain->AltVisible);
  independent->LayoutVisible = true;
  EXPECT_FALSE(independent->NeedsRelayout());
  EXPECT_TRUE(independent->LayoutVisible);
  independent->SetAssociation(nullptr);
}

TEST_F(ToolBoxTest, SettingsRoundTripAndDamagedValues) {
  MakeMainForm({100, 100, 900, 700});
  TToolBox* box = MakeBox();
  box->SetCaption("Box");
  box->SetBounds(300, 250, 60, 40);
  box->SetTitle(2, false, true);
  box->SetKind(tkVertical);
  box->SetIsLocked(true);
  ASSERT_TRUE(box->NormalPlacement.IsSet);
  ASSERT_TRUE(InsertAt(box, MakeGadget(5), Gadgets, {0, 0, 20, 10}));
  TData saved;
  Boxes->SaveControl(box, &saved);
  const std::string text = DataText(saved);

  TToolBox* again = MakeBox();
  Boxes->LoadControl(again, &saved);
  Boxes->AfterLoad(again);
  TData resaved;
  Boxes->SaveControl(again, &resaved);
  EXPECT_EQ(DataText(resaved), text);
  EXPECT_EQ(again->TitleAlign(), 2);
  EXPECT_EQ(again->Kind, tkVertical);
  EXPECT_TRUE(again->IsLocked);
  EXPECT_EQ(again->NormalPlacement.DeltaLeft, 200);

  TData damaged;
  DataFromText(damaged,
               "TitleAlign = 5\n"
               "Kind = 7\n"
               "Association = 99\n"
               "Floating:\n"
               "  Normal:\n"
               "    Delta.Left = -2147483648\n"
               "    Width = -4\n"
               "  END\n"
               "END\n");
  TToolBox* odd = MakeBox();
  Boxes->LoadControl(odd, &damaged);
  Boxes->AfterLoad(odd);
  // The side is kept as read and shows no strip and no grip.
  EXPECT_EQ(odd->TitleAlign(), 5);
  TRect m;
  odd->GetNCMargins(m);
  EXPECT_EQ(m, (TRect{-2, -2, 2, 2}));
  EXPECT_EQ(odd->Kind, tkVertical);
  EXPECT_EQ(odd->Association, nullptr);
  EXPECT_TRUE(odd->NormalPlacement.IsSet);
  EXPECT_FALSE(odd->MaximizedPlacement.IsSet);
  EXPECT_GE(odd->NormalPlacement.Width, 0);
  EXPECT_GT(odd->NormalPlacement.DeltaLeft, -(1 << 21));
  TRect r;
  odd->GetFloatingRect(40, 40, r);
  EXPECT_TRUE(IsRectInRect(Screen->DesktopRect(), r));
}

TEST_F(ToolBoxTest, ALayoutOfDockedAndFloatingBoxesReloads) {
  MakeMainForm({100, 100, 700, 500});
  auto layout = [this](TData& data, TDock* border, TToolBox* floating) {
    data.EnterKey("Desktop");
    data.EnterKey("TopDock");
    Docks->SaveControl(border, &data);
    data.LeaveKey();
    data.EnterKey("ToolBar[0]");
    Boxes->SaveControl(floating, &data);
    data.LeaveKey();
    data.LeaveKey();
  };
  TFramedDock* border = MakeDock();
  border->SetBounds(100, 100, 0, 0);
  TToolBox* docked = MakeBox();
  docked->SetCaption("Docked");
  ASSERT_TRUE(InsertAt(docked, MakeGadget(1, 16, 16), Gadgets, {0, 0, 16, 16}));
  ASSERT_TRUE(InsertAt(border, docked, Boxes, {0, 0, 20, 20}));
  TToolBox* floating = MakeBox();
  floating->SetCaption("Floating");
  floating->SetBounds(400, 300, 10, 10);
  ASSERT_TRUE(InsertAt(floating, MakeGadget(2, 24, 24), Gadgets, {0, 0, 24, 24}));
  // The user moves it into place at the size the layout gave it, which
  // records its placement.
  floating->SetBounds(380, 280, floating->Width(), floating->Height());
  floating->SetBounds(400, 300, floating->Width(), floating->Height());
  floating->ShowBox();
  TData saved;
  layout(saved, border, floating);
  const std::string text = DataText(saved);
  delete border;
  delete floating;

  TFramedDock* border2 = MakeDock();
  TToolBox* floating2 = MakeBox();
  saved.EnterKey("Desktop");
  saved.EnterKey("TopDock");
  Docks->LoadControl(border2, &saved);
  saved.LeaveKey();
  saved.EnterKey("ToolBar[0]");
  Boxes->LoadControl(floating2, &saved);
  saved.LeaveKey();
  saved.LeaveKey();
  Docks->AfterLoad(border2);
  Boxes->AfterLoad(floating2);
  TData again;
  layout(again, border2, floating2);
  EXPECT_EQ(DataText(again), text);
  ASSERT_EQ(border2->Count(), 1);
  auto* docked2 = dynamic_cast<TToolBox*>(border2->GetItem(0)->Control);
  ASSERT_NE(docked2, nullptr);
  EXPECT_EQ(docked2->Caption(), "Docked");
  EXPECT_TRUE(docked2->IsDocked());
  EXPECT_TRUE(floating2->Visible());
  EXPECT_EQ(floating2->BoundsRect(), floating2->AroundRect);
}

}  // namespace
