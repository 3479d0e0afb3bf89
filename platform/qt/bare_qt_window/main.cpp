// The yardstick of the start-up measurement: the least a Qt program does to
// show a window, an empty top-level widget of the given size in the default
// style, on the same Qt Widgets library as the program.
//
// Usage: bare_qt_window [width height]
#include <QApplication>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(argc > 2 ? std::atoi(argv[1]) : 800, argc > 2 ? std::atoi(argv[2]) : 600);
  window.setWindowTitle("Bare window");
  window.show();
  return application.exec();
}
