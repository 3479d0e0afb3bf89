/*
 * Splits the factories into a gadget branch and a widget branch under TFactory, each overriding
 * the per-control hooks once for its base control type. The flat and scrolling classes reuse those
 * overrides and add just a constructor and ClassName.
 */
#pragma once
// The factories of the framework's own controls: gadgets (which get the
// factory's click and execute events), flat gadgets, widgets and scrolling
// widgets. Design mode, preferred size and settings go to the control's own
// operations of those names.
#include "platform/method.h"
#include "widgets/factory.h"

class TGadgetFactory : public TFactory {
 public:
  TGadgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                 TNotifyEvent onClick, TNotifyEvent onExecute);
  // Both events are read in InitControl, so a later change here reaches a control only when it is
  // initialised after the change.
  TNotifyEvent OnClick;
  TNotifyEvent OnExecute;

  void InitControl(TControl* control) override;
  void BeginDesign(TControl* control, TDesignHookEvent hook) override;
  void EndDesign(TControl* control) override;
  // False also covers a control of another kind, so the sizes count only when the result is true.
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  void LoadControl(TControl* control, TData* data) override;
  void SaveControl(TControl* control, TData* data) override;
  std::string ClassName() const override { return "TGadgetFactory"; }
};

class TFlatGadgetFactory : public TGadgetFactory {
 public:
  TFlatGadgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                     TNotifyEvent onClick, TNotifyEvent onExecute);
  std::string ClassName() const override { return "TFlatGadgetFactory"; }
};

// InitControl is not overridden here: a widget gets the base initialisation and no events from
// this factory.
class TWidgetFactory : public TFactory {
 public:
  TWidgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);

  void BeginDesign(TControl* control, TDesignHookEvent hook) override;
  void EndDesign(TControl* control) override;
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  void LoadControl(TControl* control, TData* data) override;
  void SaveControl(TControl* control, TData* data) override;
  std::string ClassName() const override { return "TWidgetFactory"; }
};

// The inherited hooks act on a control only if it casts to TWidget.
class TScrollingWidgetFactory : public TWidgetFactory {
 public:
  TScrollingWidgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TScrollingWidgetFactory"; }
};
