#include "window/qtdialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

bool ShowFileDialog(QWidget *parent, const QString &filter, FileDialogState &dialog,
                    QFileDialog::AcceptMode mode)
{
    QFileDialog fileDialog(parent, QString(), QString(), filter);
    fileDialog.setAcceptMode(mode);
    fileDialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    // Saving asks itself before it overwrites a file.
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.FileName.isEmpty()) {
        const QFileInfo last(dialog.FileName);
        fileDialog.setDirectory(last.absolutePath());
        fileDialog.selectFile(last.fileName());
    }
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    return true;
}

} // namespace

QtDialogs::QtDialogs(QString filter) : m_filter(std::move(filter))
{
}

bool QtDialogs::Ask(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() != QMessageBox::No;
}

void QtDialogs::ShowMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool QtDialogs::ShowOpen(QWidget *parent, FileDialogState &dialog)
{
    return ShowFileDialog(parent, m_filter, dialog, QFileDialog::AcceptOpen);
}

bool QtDialogs::ShowSave(QWidget *parent, FileDialogState &dialog)
{
    return ShowFileDialog(parent, m_filter, dialog, QFileDialog::AcceptSave);
}
