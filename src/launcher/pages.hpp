#pragma once
// The page builders, one per page of the main window. Each sets its controls
// from the settings before connecting their change signals, so building a
// page never marks the settings changed.
class QWidget;

namespace vd26::launcher {

struct Context;

QWidget* makeGameFilesPage(Context& context);
QWidget* makeOptionsPage(Context& context);
QWidget* makeControlsPage(Context& context);
QWidget* makeGraphicsPage(Context& context);
QWidget* makeAudioPage(Context& context);
QWidget* makeLogsPage(Context& context);
QWidget* makeTroubleshootingPage(Context& context);

} // namespace vd26::launcher
