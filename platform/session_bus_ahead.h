#pragma once
// The desktop's session message bus, connected to on a thread of its own
// while the units start. Showing the first window starts the accessibility
// bridge, which asks for that connection and waited for it on the GUI thread
// (a few milliseconds between the map and the first paint, more on a busy
// machine); made ahead, the bridge finds it made. Nothing is sent on it here.
// Only for a real display (the offscreen platform has no bridge); joined when
// the application goes (ShutdownQtApplication).
void StartConnectingSessionBus();
