#pragma once
// Makes Qt the form system of the class library: top-level windows, the
// event loop, message boxes, the cursor and the desktop. Called at start-up
// once the Qt application exists; later calls do nothing more.
void InstallQtFormSystem();
