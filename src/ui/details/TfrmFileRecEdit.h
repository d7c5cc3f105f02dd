#pragma once

#include "details/DetailEditForm.h"
#include "details/FileDialogs.h"

#include <functional>

class FilledComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The document form: one document kept about an item (t_fileREC). The document's place may be the
// path of a file, chosen with the browse button and opened with "打开"; the name is required.
class TfrmFileRecEdit : public DetailEditForm {
    Q_OBJECT

public:
    // Hands a path or web address to the program the platform associates with it; false when nothing
    // opened it.
    using Opener = std::function<bool(const QString& target)>;

    TfrmFileRecEdit(DataModule& dataModule, RecordCursor* list, qint64 mainId, const QString& summary,
                    QWidget* parent = nullptr);

    void setFileChooser(FileDialogs::OpenFile chooser) { m_chooseFile = std::move(chooser); }
    void setOpener(Opener opener) { m_open = std::move(opener); }

    // Puts the chosen file's full path into the place box and its name into the name box.
    void browse();
    // Opens the place box's trimmed text: an existing file or folder, or a web address. When no
    // program opens it, says so.
    void openDocument();
    static QString noProgramText(const QString& target);

    QDateEdit* dateBox() const { return m_date; }
    FilledComboBox* typeBox() const { return m_type; }
    FilledComboBox* empBox() const { return m_emp; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* addressBox() const { return m_address; }
    QPlainTextEdit* contentBox() const { return m_content; }
    QPlainTextEdit* memoBox() const { return m_memo; }
    QToolButton* browseButton() const { return m_browse; }
    QPushButton* openButton() const { return m_openButton; }

protected:
    QWidget* firstBox() const override;
    QWidget* requiredBox() const override;

private:
    FileDialogs::OpenFile m_chooseFile;
    Opener m_open;
    QDateEdit* m_date = nullptr;
    FilledComboBox* m_type = nullptr;
    FilledComboBox* m_emp = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QToolButton* m_browse = nullptr;
    QPushButton* m_openButton = nullptr;
    QPlainTextEdit* m_content = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};
