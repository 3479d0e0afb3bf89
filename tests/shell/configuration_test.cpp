#include "shell/configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/effect_painters.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "brushes/pen_nibs.h"
#include "canvas/area.h"
#include "canvas/color_box.h"
#include "canvas/text_task.h"
#include "configuration_fixture.h"
#include "controls/color_preview.h"
#include "controls/image_box.h"
#include "document/document_list.h"
#include "document/file_history.h"
#include "foundation/color_formats.h"
#include "foundation/geometry.h"
#include "foundation/program_paths.h"
#include "platform/messages.h"
#include "platform/owner_drawn_list_box.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/designer_form.h"
#include "tests/support/test_folders.h"
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/dock_item.h"
#include "widgets/drop_down_button.h"
#include "widgets/factory.h"
#include "widgets/separators.h"
#include "widgets/skin.h"
#include "widgets/spin.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_button.h"
#include "widgets/tool_window.h"

namespace {

using namespace configuration_test;

// A box made by the form's factory, holding one square per factory.
TToolBox* MakeBox(TFactory* boxFactory, const std::vector<TFactory*>& items) {
  auto* box = static_cast<TToolBox*>(boxFactory->CreateControl());
  for (size_t i = 0; i < items.size(); ++i) {
    TControl* square = items[i]->CreateControl();
    square->SetBounds(0, 0, 24, 24);
    const TPoint at = box->ClientToScreen({int32_t(24 * i) + 12, 12});
    EXPECT_TRUE(box->InsertControl(square, items[i], at, MakeBounds(at.X - 12, at.Y - 12, 24, 24)));
  }
  return box;
}

bool IsInside(const TRect& r, const TRect& bounds) {
  return r.Left >= bounds.Left && r.Top >= bounds.Top && r.Right <= bounds.Right && r.Bottom <= bounds.Bottom;
}

// The first line where two saved texts part, or '' when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string lineA, lineB;
  for (int line = 1;; ++line) {
    const bool moreA = bool(std::getline(x, lineA)), moreB = bool(std::getline(y, lineB));
    if (!moreA && !moreB) return std::string();
    if (moreA != moreB || lineA != lineB)
      return "line " + std::to_string(line) + ": '" + (moreA ? lineA : "") + "' / '" + (moreB ? lineB : "") +
             "'";
  }
}

// The organiser's image strip in the boxes of the current layout.
TImageBox* ImageStripIn(TWinControl* control) {
  if (auto* strip = dynamic_cast<TImageBox*>(control)) return strip;
  for (int32_t i = 0; i < control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i)))
      if (TImageBox* strip = ImageStripIn(child)) return strip;
  return nullptr;
}

TImageBox* FindImageStrip() {
  for (int32_t i = 0; i < ToolBoxes->BoxCount(); ++i)
    if (TImageBox* strip = ImageStripIn(ToolBoxes->GetBox(i))) return strip;
  return nullptr;
}

bool AnyBracketOpen() {
  return Area->Changes->GetUpdating() || CommandList->Changes->GetUpdating() ||
         Editor->Changes->GetUpdating() || ToolBoxes->Changes.GetUpdating();
}

TEST_F(ConfigurationTest, ARichWorkspaceSavedAndLoadedGivesTheSameText) {
  auto* a = new TSquareFactory("Test|A");
  auto* b = new TSquareFactory("Test|B");
  Form->SetBounds(40, 30, 500, 400);
  Form->Show();

  Editor->SetIsAntiAliasing(false);
  Editor->SetColor(MakeRGBA(10, 20, 30, 200));
  Editor->SetColorTolerance(17);
  Editor->SetRandomDensity(60);
  SelectBrush(bkChalk);
  static_cast<TPenNib*>(GetBrush(bkChalk).Nib)->SetSize(23);
  static_cast<TPenNib*>(GetBrush(bkPencil).Nib)->SetSize(7);
  Editor->Bump->SetFileName(BumpsFolder + "Paper.png");
  Editor->Bump->SetKind(bmHard);
  Editor->Motif->SetFileName(UserMotifsFolder + "Dots.png");
  Editor->Motif->Items[0][1]->SetTransform(true, false, true);
  Editor->Motif->SetOffset(10, true, 0, false);
  Editor->Motif->SetSpace(4, false, 6, false);
  Editor->Motif->SetIsColorize(true);
  Editor->SetIsSymmetry(true);
  Editor->Symmetry->SetIsVert(false);
  static_cast<TTextTask*>(TextTask)->SetText("Hello # world");
  Skins->SetSize(50);
  ColorBoxList->SetModel(cmRGB);
  ColorFormat = cfPercent;
  Area->SetOnionSkins(osPrev | osNext);
  Area->SetLastOnionSkins(osPrevTwo);
  Area->SetZoom(800, false, true);
  IsDrawOnDrag = true;
  AltLayout.ZoomLevel = 300;
  CommandSet->FileOpen->ShortCuts->Add(0x4000 | 'K');
  CommandSet->ZoomGrid->SwitchOff();
  const std::string recent = WriteFile("recent.png", "x");
  FileHistory->AddFile(recent);
  ImageDefaults.Width = 320;
  ImageDefaults.Height = 200;
  ImageDefaults.JPegQuality = 75;

  TToolBox* docked = MakeBox(Form->ToolBarFactory, {a, b});
  const TPoint at = Form->TopDock->ClientToScreen({0, 0});
  ASSERT_TRUE(Form->TopDock->InsertControl(docked, Form->ToolBarFactory, at,
                                           MakeBounds(at.X, at.Y, docked->Width(), docked->Height())));
  MakeBox(Form->ToolBarFactory, {a});
  TToolBox* gone = MakeBox(Form->ToolBarFactory, {a});
  MakeBox(Form->ToolBarFactory, {b, a});
  MakeBox(Form->ToolWindowFactory, {a, b});
  // A box removed between two others leaves no gap in the numbering.
  delete gone;

  const std::string first = SavedText();
  EXPECT_NE(first.find("ToolBar[1]:"), std::string::npos);
  EXPECT_EQ(first.find("ToolBar[2]:"), std::string::npos);
  EXPECT_NE(first.find("ToolWindow[0]:"), std::string::npos);
  Load(first);
  EXPECT_EQ(FirstDifference(first, SavedText()), "");

  // What came back, beside the text.
  EXPECT_EQ(ToolBoxes->BoxCount(), 4);
  ASSERT_EQ(Form->TopDock->Count(), 1);
  EXPECT_EQ(static_cast<TDock*>(Form->TopDock->GetItem(0)->Control)->Count(), 2);
  EXPECT_EQ(Editor->Painter, GetBrush(bkChalk).Painter);
  EXPECT_EQ(Editor->Color, MakeRGBA(10, 20, 30, 200));
  EXPECT_EQ(Area->Zoom, 800);
  EXPECT_FALSE(Area->IsGrid);
  EXPECT_EQ(Skins->Size, 50);
  EXPECT_EQ(ColorFormat, cfPercent);
  EXPECT_EQ(Editor->Motif->FileName, NativePath(UserMotifsFolder + "Dots.png"));
  EXPECT_EQ(static_cast<TTextTask*>(TextTask)->Text, "Hello # world");
  EXPECT_FALSE(CommandSet->ZoomGrid->IsOn());
  EXPECT_GE(CommandSet->FileOpen->ShortCuts->IndexOf(0x4000 | 'K'), 0);
  EXPECT_EQ(ImageDefaults.Width, 320);
  EXPECT_EQ(FileHistory->GetCount(), 1);
}

// A layout whose tin boxes were stored with every tin showing shows only the
// current painter's tin once loaded, also when the painter stays the same.
TEST_F(ConfigurationTest, ALoadedLayoutShowsTheTinOfThePainterOnly) {
  SelectBrush(bkPencil);
  TToolBox* box = MakeBox(Form->ToolWindowFactory,
                          {FactoryList->FindById("Palette|Pencil"), FactoryList->FindById("Palette|Felt")});
  ASSERT_EQ(box->Items.size(), 2u);
  for (TDockItem* item : box->Items) item->Visible = true;
  Load(SavedText());
  ASSERT_EQ(ToolBoxes->BoxCount(), 1);
  std::vector<std::pair<std::string, bool>> shown;
  for (TDockItem* item : ToolBoxes->GetBox(0)->Items) shown.emplace_back(item->Factory->Id(), item->Visible);
  EXPECT_EQ(shown,
            (std::vector<std::pair<std::string, bool>>{{"Palette|Pencil", true}, {"Palette|Felt", false}}));
}

// The icon size a configuration stores scales every kind of control alike,
// not the tool buttons alone, and the Customize dialog shows it.
TEST_F(ConfigurationTest, TheStoredIconSizeScalesEveryKindOfControl) {
  Load("Desktop:\n Appearance:\n  Skin.Size = 20\n END\nEND\n");
  ASSERT_EQ(Skins->Size, 20);
  struct TCase {
    const char* Kind;
    std::function<TPoint()> Size;
    TPoint Expected;
  };
  // A gadget's or widget's preferred size; the control is freed.
  auto preferred = [](auto* control) {
    int32_t w = 0, h = 0;
    EXPECT_TRUE(control->GetPreferredSize(w, h));
    delete control;
    return TPoint{w, h};
  };
  const TCase cases[] = {
      {"tool button", [&] { return preferred(new TToolButton(nullptr)); }, {12, 12}},  // 64 * 20 div 100
      {"separator",
       [&] {
         auto* line = new TSeparator(nullptr);
         line->SetSize(8, false);
         return preferred(line);
       },
       {9, 8}},  // 48 * 20 div 100 long
      {"drop-down button", [&] { return preferred(new TDropDownButton(nullptr)); }, {20, 12}},
      {"tool-bar arrows",
       [&] {
         auto* bar = static_cast<TToolBar*>(Form->ToolBarFactory->CreateControl());
         bar->Relayout();
         const int32_t arrow = bar->ArrowSize;
         delete bar;
         return TPoint{arrow, 0};
       },
       {10, 0}},  // half the size, at least 8
      {"tool window",
       [&] {
         TToolWindow window(nullptr);
         return TPoint{window.Bounds.Width(), window.Bounds.Height()};
       },
       {25, 12}},  // 128 and 64 scaled
      {"colour preview", [&] { return preferred(new TColorPreview(nullptr)); }, {12, 12}},
  };
  for (const TCase& c : cases) {
    const TPoint got = c.Size();
    EXPECT_EQ(got.X, c.Expected.X) << c.Kind;
    EXPECT_EQ(got.Y, c.Expected.Y) << c.Kind;
  }
  // A spin's arrows are at most 48 % of the size wide: 9 pixels.
  auto* spin = new TSpin(nullptr);
  const int32_t textWidth = spin->TextWidth, textHeight = spin->TextHeight;
  ASSERT_GT(textHeight * 3 / 2, 9);
  EXPECT_EQ(preferred(spin), (TPoint{textWidth + 4 + 9, textHeight + 4}));

  const bool made = !DesignerForm;
  TDesignerForm* customize = CreateDesignerForm(nullptr);
  EXPECT_EQ(customize->IconsSizeEdit->Text(), "20%");
  if (made) delete customize;
}

TEST_F(ConfigurationTest, AnEmptyFileGivesTheDefaultsAndNoBoxes) {
  MakeBox(Form->ToolWindowFactory, {});
  Area->SetZoom(400, false, false);
  ColorBoxList->SetModel(cmPalette);
  ASSERT_TRUE(CommandSet->FileOpen->IsOn());
  Load("");
  EXPECT_EQ(ToolBoxes->BoxCount(), 0);
  EXPECT_EQ(Area->Zoom, 100);
  EXPECT_TRUE(Area->IsGrid);
  EXPECT_TRUE(Area->IsTransparent);
  EXPECT_EQ(ColorBoxList->Model, cmHSV);
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    EXPECT_EQ(command->IsOn(), command->Fixed()) << command->Id;
  }
  EXPECT_TRUE(Form->Visible());
}

// Values that the loader keeps in range or reads in its own way.
TEST_F(ConfigurationTest, TheLoaderKeepsValuesInRange) {
  struct TCase {
    const char* Text;
    std::function<void()> Check;
  };
  const TRect desktop = Screen->DesktopRect();
  const TCase cases[] = {
      {"PaperStyles:\n Default:\n  Width = 0\n  Height = 16385\n  PaperLayout = 3\n END\nEND\n",
       [] {
         EXPECT_EQ(ImageDefaults.Width, 1);
         EXPECT_EQ(ImageDefaults.Height, 16384);
         EXPECT_EQ(ImageDefaults.PaperLayout, plNone);
       }},
      {"Editor:\n EffectNibSize = 40\nEND\n",
       [] {
         for (TEffectNibs* set :
              {EffectDrawNibs, EffectEraseNibs, EffectColorNibs, EffectSmearNibs, EffectLightenNibs,
               EffectDarkenNibs, EffectSoftenNibs, EffectSharpenNibs, EffectEdgesNibs})
           for (const auto& nib : set->Nibs) EXPECT_EQ(nib->Size, 40);
       }},
      {"Desktop:\n ToolBar[0]:\n END\n ToolBar[1]:\n END\n ToolBar[3]:\n END\nEND\n",
       [] { EXPECT_EQ(ToolBoxes->BoxCount(), 2); }},
      {"Desktop:\n Main:\n  BoundsRect.Left = -90000\n  BoundsRect.Top = 90000\n  BoundsRect.Width = 300\n"
       "  BoundsRect.Height = 200\n END\nEND\n",
       [&] {
         EXPECT_EQ(Form->Width(), 300);
         EXPECT_EQ(Form->Height(), 200);
         EXPECT_TRUE(IsInside(Form->BoundsRect(), desktop)) << Form->Left() << "," << Form->Top();
       }},
      {"Editor:\n Texture:\n  FileName = <my TEXTURES>\\Grain.png\n END\nEND\n",
       [] { EXPECT_EQ(Editor->Bump->FileName, UserBumpsFolder + "Grain.png"); }},
      {"Desktop:\n Color:\n  Model = 99\n  Format = -4\n END\n Zoom:\n  Level = 2147483647\n END\n"
       " Appearance:\n  Skin.Size = -5\n END\nEND\n",
       [] {
         EXPECT_EQ(ColorBoxList->Model, cmHSV);
         EXPECT_EQ(ColorFormat, cfDecimal);
         EXPECT_EQ(Area->Zoom, MaxZoom);
         EXPECT_EQ(Skins->Size, 10);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Load(c.Text);
    c.Check();
  }
}

// The main window is placed, sized and put in its state before it is
// shown, so it never appears elsewhere and then jumps; a maximized window
// loaded before leaves no trace in the next placement.
TEST_F(ConfigurationTest, TheMainWindowShowsWhereTheConfigurationPlacesIt) {
  struct TShowWatch {
    TMainForm* Form;
    std::vector<TRect> Bounds;
    std::vector<TWindowState> States;
    void Shown(TObject*) {
      Bounds.push_back(Form->BoundsRect());
      States.push_back(Form->WindowState());
    }
  } watch{Form, {}, {}};
  Form->SetBounds(10, 10, 640, 480);
  Form->Show();
  Form->OnShow = TNotifyEvent(&watch, &TShowWatch::Shown);
  const TRect stored = MakeBounds(50, 40, 500, 300);
  for (const bool maximized : {false, true, false}) {
    SCOPED_TRACE(maximized ? "maximized" : "normal");
    watch.Bounds.clear();
    watch.States.clear();
    Load(std::string("Desktop:\n Main:\n  BoundsRect.Left = 50\n  BoundsRect.Top = 40\n"
                     "  BoundsRect.Width = 500\n  BoundsRect.Height = 300\n  IsMaximized = ") +
         (maximized ? "True" : "False") + "\n END\nEND\n");
    ASSERT_EQ(watch.States.size(), 1u);
    EXPECT_EQ(watch.States[0], maximized ? wsMaximized : wsNormal);
    EXPECT_EQ(Form->WindowState(), maximized ? wsMaximized : wsNormal);
    if (maximized) continue;
    EXPECT_EQ(watch.Bounds[0], stored);
    EXPECT_EQ(Form->BoundsRect(), stored);
  }
  Form->OnShow = TNotifyEvent();
}

// Texture names as a user types them into a configuration reach the file
// in the folders as the program spells them ("Textures\"): the alias
// closed by either separator, in any letter case, and the file's own name
// in another letter case; a texture may be of any picture file type.
TEST_F(ConfigurationTest, ATextureNameTypedByHandLoadsItsPicture) {
  BumpsFolder = (Dir / "program").string() + "/Textures\\";
  UserBumpsFolder = (Dir / "mine").string() + "/Textures\\";
  fs::create_directories(Dir / "program/Textures");
  fs::create_directories(Dir / "mine/Textures/Sub");
  TPixels picture(4, 4);
  picture.Fill(MakeRGBA(90, 90, 90, 255));
  TImages document(false);
  document.NewImage(0, true, true, nfBlank);
  document.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(&picture, 0xFFFFFF, TPoint{0, 0}, nullptr);
  document.SetImageSelection(TRangeSelection{0, 1, 0});
  for (const char* file :
       {"program/Textures/Paper.png", "mine/Textures/Sub/Grain.png", "mine/Textures/Photo.jpg"})
    document.SaveToFile((Dir / file).string(), false);
  for (const char* name :
       {"<Common Textures>\\Paper.png", "<Common Textures>/Paper.png", "<common textures>\\paper.PNG",
        "<My Textures>\\Sub\\Grain.png", "<MY TEXTURES>/sub/grain.png", "<My Textures>\\Photo.jpg"}) {
    SCOPED_TRACE(name);
    Load(std::string("Editor:\n Texture:\n  FileName = ") + name + "\n END\nEND\n");
    EXPECT_NE(Editor->Bump->GetPicture(), nullptr) << Editor->Bump->FileName;
  }
}

// Every stored brush name selects its own painter; an effect brush takes
// the nib of its own set in the shape last chosen for the effects.
TEST_F(ConfigurationTest, EachBrushNameSelectsItsOwnPainterAndNib) {
  EffectBrushState.NibKind = nkSquare;
  for (int32_t k = 0; k < BrushKindCount; ++k) {
    const auto kind = static_cast<TBrushKind>(k);
    const TBrushEntry& brush = GetBrush(kind);
    if (!brush.Painter) continue;
    SCOPED_TRACE(BrushSettingsName(kind));
    Load(std::string("Editor:\n Painter = ") + BrushSettingsName(kind) + "\nEND\n");
    EXPECT_EQ(Editor->Painter, brush.Painter);
    if (IsEffectBrush(kind))
      EXPECT_EQ(Editor->Nib, static_cast<TEffectNibs*>(brush.NibSet)->GetNib(nkSquare));
    else
      EXPECT_EQ(Editor->Nib, brush.Nib);
    EffectBrushState.NibKind = nkSquare;
  }
  // In any letter case; an unknown name changes nothing.
  Load("Editor:\n Painter = effectsmear\nEND\n");
  EXPECT_EQ(Editor->Painter, GetBrush(bkEffectSmear).Painter);
  Load("Editor:\n Painter = Crayola\nEND\n");
  EXPECT_EQ(Editor->Painter, GetBrush(bkEffectSmear).Painter);
}

// Huge numbers, deep nesting, unknown keys and factories, damaged counts:
// the load finishes, keeps values in range and leaves a working workspace.
TEST_F(ConfigurationTest, HostileConfigurationsDoNoHarm) {
  new TSquareFactory("Test|A");
  std::string deep = "Desktop:\n TopDock:\n  List:\n   Count = 1\n   Item[0]:\n";
  for (int i = 0; i < 2000; ++i) deep += "FactoryId = ToolBar\nDock:\nList:\nCount = 1\nItem[0]:\n";
  const std::string texts[] = {
      deep,
      "Editor:\n Color.R = 99999999999999\n PencilNibSize = 2147483647\n EffectNibSize = -2147483648\n"
      " RandomDensity = 7777777\n Motif:\n  Space:\n   Horz = 2147483647\n  END\n END\nEND\n",
      "Desktop:\n Main:\n  BoundsRect.Width = 2147483647\n  BoundsRect.Height = -2147483648\n"
      "  AltLayout:\n   ZoomLevel = 2147483647\n  END\n END\n"
      " ToolWindow[0]:\n  Table:\n   Count = 2000000000\n   Cell[0]:\n    IndexX = 2147483647\n"
      "    IndexY = -5\n    Item:\n     FactoryId = Test|A\n     AroundRect.Width = 2147483647\n    END\n"
      "   END\n  END\n  TitleAlign = 77\n  Kind = 9\n  Association = 4000\n END\n"
      " LeftDock:\n  List:\n   Count = 999999999\n   Item[0]:\n    FactoryId = Nothing|Here\n   END\n"
      "  END\n END\nEND\n",
      "Unknown:\n Key = 1\nEND\nEditor:\n Strange = x\n Painter = \nEND\nCommands:\n File|Open:\n"
      "  IsOn = maybe\n  ShortCuts:\n   Count = 100000000\n   Items[0] = 99999999\n  END\n END\nEND\n",
      "PaperStyles:\n Default:\n  PaperFileName = /no/such/paper.png\n  PaperLayout = 200\n"
      "  JPegQuality = -3\n END\nEND\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_NO_THROW(Load(text));
    EXPECT_FALSE(AnyBracketOpen());
    EXPECT_TRUE(Form->Visible());
    EXPECT_LE(Form->Width(), Screen->DesktopRect().Width());
  }
  EXPECT_LE(static_cast<TPenNib*>(GetBrush(bkPencil).Nib)->Size, 100);
  for (const auto& nib : EffectEdgesNibs->Nibs) EXPECT_EQ(nib->Size, 1);
  EXPECT_EQ(Editor->RandomDensity, 100);
  EXPECT_EQ(ImageDefaults.JPegQuality, 0);
  // A loaded workspace still saves and loads.
  Load(SavedText());
}

TEST_F(ConfigurationTest, ALoadFailingHalfWayClosesEveryBracketAndShowsTheForm) {
  // A control whose settings cannot be read.
  struct TFailingFactory : TSquareFactory {
    TFailingFactory() : TSquareFactory("Test|Fails") {}
    void LoadControl(TControl*, TData*) override { throw Exception("damaged"); }
  };
  new TFailingFactory();
  Form->Show();
  const std::string path =
      WriteFile("broken.cfg",
                "Editor:\n Color.R = 1\n Color.G = 2\n Color.B = 3\nEND\nDesktop:\n ToolBar[0]:\n  List:\n   "
                "Count = 1\n"
                "   Item[0]:\n    FactoryId = Test|Fails\n   END\n  END\n END\nEND\nCommands:\nEND\n");
  EXPECT_THROW(LoadConfiguration(Form, path, false), Exception);
  EXPECT_FALSE(AnyBracketOpen());
  EXPECT_TRUE(Form->Visible());
  // What was read before the error stays.
  EXPECT_EQ(Editor->Color, MakeRGBA(1, 2, 3, 255));
  // An unreadable file changes nothing at all.
  MakeBox(Form->ToolBarFactory, {});
  const int32_t boxes = ToolBoxes->BoxCount();
  EXPECT_THROW(LoadConfiguration(Form, (Dir / "missing.cfg").string(), false), EInOutError);
  EXPECT_EQ(ToolBoxes->BoxCount(), boxes);
  EXPECT_TRUE(Form->Visible());
}

TEST_F(ConfigurationTest, TheUseConfigurationMessageLoadsTheChosenFile) {
  ConfigFolder = (Dir / "config").string() + "/";
  WriteFile("config/Mine.cfg", "Desktop:\n ToolWindow[0]:\n END\n Zoom:\n  Level = 250\n END\nEND\n");
  Form->UseConfiguration("Mine.cfg");
  for (int i = 0; i < 20 && Area->Zoom != 250; ++i) Application->ProcessMessages();
  EXPECT_EQ(Area->Zoom, 250);
  EXPECT_EQ(ToolBoxes->BoxCount(), 1);
}

// The main window is hidden and shown again by the load that Customize asks
// for: the dialog, owned by it, is in front again afterwards with the
// keyboard.
TEST_F(ConfigurationTest, UsingAConfigurationFromCustomizeLeavesTheDialogActive) {
  ConfigFolder = (Dir / "config").string() + "/";
  WriteFile("config/Mine.cfg", "Desktop:\n ToolWindow[0]:\n END\n Zoom:\n  Level = 250\n END\nEND\n");
  CreateDesignerFormForMainForm();
  TDesignerForm* customize = DesignerForm;
  ASSERT_NE(customize, nullptr);
  customize->Show();
  auto pumpUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) Application->ProcessMessages();
    return done();
  };
  ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == customize->WindowHandle(); }));
  EXPECT_EQ(GetParent(customize->WindowHandle()), Form->WindowHandle());
  const std::vector<std::string>& rows = customize->ConfigurationListBox->Items();
  const auto mine = std::find(rows.begin(), rows.end(), "Mine");
  ASSERT_NE(mine, rows.end());
  customize->ConfigurationListBox->SetItemIndex(int32_t(mine - rows.begin()));
  customize->ConfigurationUseButton->Click();
  ASSERT_TRUE(pumpUntil([] { return Area->Zoom == 250; }));
  EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == customize->WindowHandle(); }));
  EXPECT_TRUE(customize->Visible());
  customize->Hide();
}

// The image strip a layout makes anew names the picture the caption names:
// the layout sized it wide first and narrower at the end, and the strip kept
// the offset that showed the current image only at the first width.
TEST_F(ConfigurationTest, AfterUseTheImageStripNamesThePictureOfTheCaption) {
  ConfigFolder = (Dir / "config").string() + "/";
  const std::string shipped = std::string(TestSourceDir()) + "/resources/config/Pictavo.cfg";
  WriteFile("config/Pictavo.cfg", ReadFile(shipped));
  LoadConfiguration(Form, shipped, true);
  TPixels picture(32, 32);
  picture.Fill(TRGBA{1, 2, 3, 255});
  for (const char* name : {"anim.bmp", "cur1.bmp"}) {
    picture.SaveToFile((Dir / name).string());
    OpenImages((Dir / name).string());
  }
  CreateDesignerFormForMainForm();
  TDesignerForm* customize = DesignerForm;
  ASSERT_NE(customize, nullptr);
  customize->Show();
  const std::vector<std::string>& rows = customize->ConfigurationListBox->Items();
  const auto row = std::find(rows.begin(), rows.end(), "Pictavo");
  ASSERT_NE(row, rows.end());
  customize->ConfigurationListBox->SetItemIndex(int32_t(row - rows.begin()));
  // The layout's zoom tells when it has been used.
  Area->SetZoom(300, false, true);
  customize->ConfigurationUseButton->Click();
  for (int i = 0; i < 2000 && Area->Zoom != 100; ++i) Application->ProcessMessages();
  ASSERT_EQ(Area->Zoom, 100) << "the layout was not used";
  Application->ProcessMessages();
  customize->Hide();
  TImageBox* strip = FindImageStrip();
  ASSERT_NE(strip, nullptr);

  EXPECT_NE(Form->Caption().find("cur1.bmp"), std::string::npos) << Form->Caption();
  ASSERT_EQ(strip->Items.size(), 2u);
  EXPECT_EQ(strip->Items[1].Text, "cur1.bmp");
  // The current cell is in view, whole where it fits, else from its start.
  const TRect& cell = strip->Items[1].Rect;
  const int32_t left = cell.Left + strip->Offset.X, right = cell.Right + strip->Offset.X;
  if (cell.Width() <= strip->ClientWidth()) {
    EXPECT_GE(left, 0) << "offset " << strip->Offset.X;
    EXPECT_LE(right, strip->ClientWidth()) << "offset " << strip->Offset.X;
  } else {
    EXPECT_EQ(left, 0) << "offset " << strip->Offset.X;
  }
}

// The Customize dialog's two behaviour boxes show the options as the
// configuration has them, and a click sets the option: unticked they stayed
// as loaded, so "one picture at a time" could not be turned off, and what
// the user ticked was gone at the next start.
TEST_F(ConfigurationTest, TheCustomizeBehaviourBoxesShowTheOptionsAndTheirClicksSetThem) {
  Load("Desktop:\n Behavior:\n  IsOnePicture = True\n  IsDrawOnDrag = True\n END\nEND\n");
  CreateDesignerFormForMainForm();
  TDesignerForm* customize = DesignerForm;
  ASSERT_NE(customize, nullptr);
  EXPECT_TRUE(customize->IsOnePictureCheckBox->Checked());
  EXPECT_TRUE(customize->IsDrawOnDragCheckBox->Checked());
  customize->IsOnePictureCheckBox->Click();
  customize->IsDrawOnDragCheckBox->Click();
  EXPECT_FALSE(IsOnePicture);
  EXPECT_FALSE(IsDrawOnDrag);
  customize->IsDrawOnDragCheckBox->Click();
  EXPECT_TRUE(IsDrawOnDrag);
  // A configuration used later ticks them as it has them.
  Load("Desktop:\n Behavior:\n  IsOnePicture = True\n END\nEND\n");
  EXPECT_TRUE(customize->IsOnePictureCheckBox->Checked());
  EXPECT_FALSE(customize->IsDrawOnDragCheckBox->Checked());
}

// Nobody sees the Customize dialog at start-up: it is made when design mode
// first starts, and then shows and hides with it as a dialog made at
// start-up does.
TEST_F(ConfigurationTest, TheCustomizeDialogIsMadeWhenDesignModeFirstStarts) {
  ASSERT_EQ(DesignerForm, nullptr);
  CreateDesignerFormOnFirstDesign();
  Load("Desktop:\n Appearance:\n  Skin.Size = 20\n END\nEND\n");
  EXPECT_EQ(DesignerForm, nullptr);
  ToolBoxes->SetDesignMode(true);
  ASSERT_NE(DesignerForm, nullptr);
  EXPECT_TRUE(DesignerForm->Visible());
  EXPECT_EQ(DesignerForm->IconsSizeEdit->Text(), "20%");
  ToolBoxes->SetDesignMode(false);
  EXPECT_FALSE(DesignerForm->Visible());
  TDesignerForm* made = DesignerForm;
  ToolBoxes->SetDesignMode(true);
  EXPECT_EQ(DesignerForm, made);
  EXPECT_TRUE(made->Visible());
  ToolBoxes->SetDesignMode(false);
}

}  // namespace
