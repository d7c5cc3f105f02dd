#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The bar above the equipment list: the navigation pane toggle, the search field and its value,
// "查找(F3)", "包含已停用" and the "高级查找..." toggle.
class EquipmentSearchBar : public QWidget {
    Q_OBJECT

public:
    explicit EquipmentSearchBar(QWidget* parent = nullptr);

    // The chosen search field's caption; empty while none is chosen.
    QString field() const;
    void setField(const QString& caption);
    QString value() const;
    void setValue(const QString& value);
    bool includeRetired() const;
    void setIncludeRetired(bool include);

    bool isAdvancedDown() const;
    // Down with a red caption, or up with a black one; emits nothing.
    void setAdvancedDown(bool down);

    QLineEdit* valueBox() const { return m_value; }
    QComboBox* fieldBox() const { return m_field; }
    QToolButton* advancedButton() const { return m_advanced; }

Q_SIGNALS:
    void navigationToggleClicked();
    // The value text changed, "查找(F3)" was pressed or "包含已停用" was clicked.
    void searchRequested();
    // The operator pressed or released "高级查找...".
    void advancedClicked(bool down);

private:
    // Limits the value box to the length of the chosen field's column (while none is chosen, of the
    // longest searchable column).
    void limitValueLength();

    QComboBox* m_field;
    QLineEdit* m_value;
    QCheckBox* m_retired;
    QToolButton* m_advanced;
};
