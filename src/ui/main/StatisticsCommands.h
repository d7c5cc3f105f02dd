#pragma once

#include <QObject>

class CommandRegistry;
class DataModule;
class QWidget;

// The commands of the "统计" menu: the summary statistics and the six detail statistics windows, each
// governed by its right, each window made for the one use, shown modally and destroyed on close.
class StatisticsCommands : public QObject {
    Q_OBJECT

public:
    StatisticsCommands(DataModule& data, CommandRegistry& commands, QWidget* window);

private:
    DataModule& m_data;
    QWidget* m_window;
};
