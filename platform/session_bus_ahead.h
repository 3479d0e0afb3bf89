#pragma once
// The desktop's session message bus, connected to on a thread of its own
// while the units start. Showing the first window starts the accessibility
// bridge, which asks for that connection and waits for it on the GUI thread
// (some 12 ms between the show and the map on a desktop); made ahead, the
// bridge finds it made. Only where the bus's address is known without
// starting a bus: the session's variable or the user's socket in the runtime
// folder. Where the address would be found by launching a bus (a forked
// helper), the bridge does that itself at the show, as before. Nothing is
// sent on the connection here. Joined when the application goes
// (ShutdownQtApplication).
void StartConnectingSessionBus();

// Whether the session bus can be reached without launching one: the
// variable DBUS_SESSION_BUS_ADDRESS set, or a socket named "bus" owned by
// this user in RuntimeDir (the runtime folder, may be empty).
bool SessionBusAddressKnown(const char* addressVariable, const char* runtimeDir);
