/*
 * Opens gdk-pixbuf, GObject and GLib with dlopen, resolves the C functions it calls into typed
 * pointers, and copies decoded pictures into plain structs that own their data. Both loaders go
 * through Take for the pixels and Failed for the error text. Available has to be true before
 * either loader runs, since they call through the pointers without testing them.
 */
#pragma once
// An independent reader for the writer tests: the system's gdk-pixbuf
// library, loaded at run time so that the build needs none of its headers.
// Frames come back as top-down rows of red, green, blue, alpha.
#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pixbuf_probe {

struct TPixbufFrame {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> RGBA;
  int Delay = 0;           // milliseconds, animations only
  std::string HotX, HotY;  // the "x_hot" and "y_hot" options, when set
};

class TPixbufProbe {
 public:
  // If a library is absent this returns before any Bind, leaving the function pointers null while
  // Ok is still true; that is why Available tests the handles as well as Ok.
  TPixbufProbe() {
    Gdk = dlopen("libgdk_pixbuf-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    GObject = dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    GLib = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!Gdk || !GObject || !GLib) return;
    Bind(Gdk, "gdk_pixbuf_new_from_file", NewFromFile);
    Bind(Gdk, "gdk_pixbuf_animation_new_from_file", AnimationFromFile);
    Bind(Gdk, "gdk_pixbuf_animation_get_iter", GetIter);
    Bind(Gdk, "gdk_pixbuf_animation_iter_get_delay_time", IterDelay);
    Bind(Gdk, "gdk_pixbuf_animation_iter_get_pixbuf", IterPixbuf);
    Bind(Gdk, "gdk_pixbuf_animation_iter_advance", IterAdvance);
    Bind(Gdk, "gdk_pixbuf_get_width", Width);
    Bind(Gdk, "gdk_pixbuf_get_height", Height);
    Bind(Gdk, "gdk_pixbuf_get_rowstride", RowStride);
    Bind(Gdk, "gdk_pixbuf_get_n_channels", Channels);
    Bind(Gdk, "gdk_pixbuf_get_pixels", Pixels);
    Bind(Gdk, "gdk_pixbuf_get_option", Option);
    Bind(GObject, "g_object_unref", Unref);
    Bind(GLib, "g_error_free", ErrorFree);
  }
  // The libraries stay loaded: the type system of the library below them cannot be unloaded.
  static TPixbufProbe& Instance() {
    static TPixbufProbe probe;
    return probe;
  }
  bool Available() const { return Ok && Gdk && GObject && GLib; }

  bool LoadImage(const std::string& path, TPixbufFrame& frame, std::string& error) {
    TError* e = nullptr;
    // GLib expects the error pointer to be null on entry and fills it only on failure.
    void* pixbuf = NewFromFile(path.c_str(), &e);
    if (!pixbuf) return Failed(e, error);
    Take(pixbuf, frame);
    Unref(pixbuf);
    return true;
  }

  // Steps frames of a looping animation, each with its delay.
  bool LoadAnimation(const std::string& path, int steps, std::vector<TPixbufFrame>& frames,
                     std::string& error) {
    TError* e = nullptr;
    void* animation = AnimationFromFile(path.c_str(), &e);
    if (!animation) return Failed(e, error);
    // A made-up clock: the iterator is told the time at each step, so an animation is stepped
    // through without waiting.
    TTimeVal t{1000, 0};
    void* iter = GetIter(animation, &t);
    for (int i = 0; i < steps; ++i) {
      TPixbufFrame frame;
      // The iterator owns this pixbuf, so it is copied before the next advance and not
      // unreferenced here.
      Take(IterPixbuf(iter), frame);
      frame.Delay = IterDelay(iter);
      frames.push_back(frame);
      // A delay of -1 (show forever) or 0 still moves the clock by 1 ms. With Usec 990000 and a
      // delay of 120, ms is 1110: Sec gains 1 and Usec becomes 110000.
      const long ms = t.Usec / 1000 + (frame.Delay > 0 ? frame.Delay : 1);
      t.Sec += ms / 1000;
      t.Usec = (ms % 1000) * 1000;
      IterAdvance(iter, &t);
    }
    Unref(iter);
    Unref(animation);
    return true;
  }

 private:
  // Mirrors the layout of GLib's GError, so field order and types must stay as they are.
  struct TError {
    uint32_t Domain;
    int Code;
    char* Message;
  };
  // Has the layout of GTimeVal, two C longs.
  struct TTimeVal {
    long Sec;
    long Usec;
  };

  template <typename F>
  void Bind(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (!f) Ok = false;
  }
  bool Failed(TError* e, std::string& error) {
    // The text is copied before ErrorFree releases it.
    error = e && e->Message ? e->Message : "unknown error";
    if (e) ErrorFree(e);
    return false;
  }
  void Take(void* pixbuf, TPixbufFrame& frame) {
    frame.Width = Width(pixbuf);
    frame.Height = Height(pixbuf);
    const int stride = RowStride(pixbuf), n = Channels(pixbuf);
    const uint8_t* p = Pixels(pixbuf);
    frame.RGBA.resize(size_t(frame.Width) * frame.Height * 4);
    for (int y = 0; y < frame.Height; ++y)
      for (int x = 0; x < frame.Width; ++x) {
        // Rows may be padded, so the source steps by stride while the copy is packed. With width
        // 3, 3 channels and stride 12, pixel (1, 2) is read at byte 27 and written at 28.
        const uint8_t* s = p + size_t(y) * stride + size_t(x) * n;
        uint8_t* d = &frame.RGBA[(size_t(y) * frame.Width + x) * 4];
        // Without an alpha channel the pixel counts as opaque.
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = n == 4 ? s[3] : 255;
      }
    if (const char* v = Option(pixbuf, "x_hot")) frame.HotX = v;
    if (const char* v = Option(pixbuf, "y_hot")) frame.HotY = v;
  }

  void* Gdk = nullptr;
  void* GObject = nullptr;
  void* GLib = nullptr;
  bool Ok = true;
  void* (*NewFromFile)(const char*, TError**) = nullptr;
  void* (*AnimationFromFile)(const char*, TError**) = nullptr;
  void* (*GetIter)(void*, const TTimeVal*) = nullptr;
  int (*IterDelay)(void*) = nullptr;
  void* (*IterPixbuf)(void*) = nullptr;
  int (*IterAdvance)(void*, const TTimeVal*) = nullptr;
  int (*Width)(const void*) = nullptr;
  int (*Height)(const void*) = nullptr;
  int (*RowStride)(const void*) = nullptr;
  int (*Channels)(const void*) = nullptr;
  uint8_t* (*Pixels)(const void*) = nullptr;
  const char* (*Option)(void*, const char*) = nullptr;
  void (*Unref)(void*) = nullptr;
  void (*ErrorFree)(TError*) = nullptr;
};

}  // namespace pixbuf_probe
