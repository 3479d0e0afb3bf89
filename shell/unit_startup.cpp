#include "shell/unit_startup.h"

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/paper_texture.h"
#include "canvas/color_box.h"
#include "canvas/document_container.h"
#include "canvas/fill_tasks.h"
#include "canvas/preview_color_popup.h"
#include "canvas/selection_task.h"
#include "controls/color_controls_unit.h"
#include "document/document_clipboard.h"
#include "document/document_list.h"
#include "document/file_history.h"
#include "document/file_loader.h"
#include "foundation/clipboard.h"
#include "foundation/color_formats.h"
#include "foundation/help.h"
#include "foundation/program_paths.h"
#include "foundation/single_instance.h"
#include "foundation/tablet.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/text_tables.h"
#include "foundation/timers.h"
#include "foundation/undo.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/layered_window.h"
#include "platform/session_bus_ahead.h"
#include "platform/zeroed_blocks.h"
#include "raster/dib.h"
#include "raster/png_image.h"
#include "raster/raster_registration.h"
#include "raster/text_attributes.h"
#include "shell/commands.h"
#include "shell/context_menus.h"
#include "shell/editor_controls_unit.h"
#include "shell/factories.h"
#include "shell/global_menu.h"
#include "shell/menu_pictures.h"
#include "shell/paper_styles.h"
#include "widgets/appearance.h"
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/dock.h"
#include "widgets/drag.h"
#include "widgets/factory.h"
#include "widgets/menu_bar.h"
#include "widgets/menu_picture_cache.h"
#include "widgets/mouse_handler.h"
#include "widgets/skin.h"
#include "widgets/toggle_tool_button.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"
#include "widgets/xp_themes.h"

namespace {
int g_started = 0;  // how many steps of the start-up ran, for the shut-down
}

bool InitializeUnits() {
  InitializeProgramPaths();
  InitializeDecimalSeparator();
  InitializeTextTables();
  g_started = 1;
  // Folders and the command line; with "/SINGLEINSTANCE" and a running
  // instance the files go there and this process ends before any window.
  if (InitializeSettings()) return false;
  g_started = 2;
  // Read while the units before Qt and the Qt application start.
  StartReadingFontConfiguration();
  StartReadingMenuPictures();
  InitializeColorFormats();
  InitializeUndo();
  InitializeDIB();
  InitializePNGImage();
  InitializePixelsUnit();
  InitializeImages();
  InitializeFileHistory();
  InitializeEditor();
  // Textures and motifs come in every picture file type the program reads.
  BrushPictureLoader = LoadFileAsPixels;
  InitializeBrushes();
  InitializeDocumentContainer();
  g_started = 3;
  InitializeForms();
  StartListingFonts();
  StartConnectingSessionBus();
  Application->Initialize();
  InitializeLayeredWindows();
  InitializeTexts();  // needs the screen's pixels per inch
  InitializeClipboard();
  InitializeDocumentClipboard();
  InitializeSelection();
  InitializeTimers();
  InitializeTablet();
  InitializeHelp();
  BindThemes();
  InitializeAppearance();
  InitializeSkins();
  InitializeFactories();
  InitializeDocks();
  InitializeColorBoxes();
  InitializePreviewColorPopup();
  InitializeCommands();
  InitializeToolBoxes();
  InitializeToolBoxAssociations();
  InitializeMenus();
  InitializeToggleToolButtons();
  InitializeCommandSet();
  InitializeMenuPictures();
  InitializeGlobalMenu();
  InitializeContextMenus();
  InitializeMenuBars();
  InitializeDrag();
  InitializeBorderDocks();
  InitializeColorControls();
  InitializeEditorControls();
  InitializeShapeTools();
  InitializePaperStyles();
  // The new picture's and the first paint's blocks, made while the main
  // form is made: made while Qt started, their huge pages' faults held up
  // the mappings of its libraries and plugins.
  StartMakingZeroedBlocksAhead();
  g_started = 4;
  return true;
}

void FinalizeUnits() {
  if (g_started >= 4) {
    // The factory set the main form made, if it is still there.
    FinalizeFactorySet();
    FinalizePaperStyles();
    FinalizeShapeTools();
    FinalizeEditorControls();
    FinalizeColorControls();
    FinalizeBorderDocks();
    FinalizeDrag();
    FinalizeMenuBars();
    FinalizeContextMenus();
    FinalizeGlobalMenu();
    FinalizeMenuPictures();
    FinalizeCommandSet();
    FinalizeToggleToolButtons();
    FinalizeMenus();
    FinalizeToolBoxAssociations();
    FinalizeToolBoxes();
    FinalizeCommands();
    FinalizePreviewColorPopup();
    FinalizeColorBoxes();
    FinalizeDocks();
    FinalizeFactories();
    FinalizeSkins();
    FinalizeWidgets();
    UnbindThemes();
    FinalizeHelp();
    FinalizeTablet();
    FinalizeTimers();
    FinalizeClipboard();
    FinalizeForms();
  }
  if (g_started >= 3) {
    FinalizeDocumentContainer();
    FinalizeBrushes();
    BrushPictureLoader = LoadBrushPicture;
    FinalizeEditor();
    FinalizeFileHistory();
    FinalizeImages();
    FinalizePixelsUnit();
    FinalizePNGImage();
    FinalizeDIB();
    FinalizeUndo();
    FinalizeColorFormats();
  }
  if (g_started >= 2) FinalizeSettings();
  if (g_started >= 1) {
    FinalizeTextTables();
    FinalizeProgramPaths();
  }
  g_started = 0;
  FinishMakingZeroedBlocksAhead();
}
