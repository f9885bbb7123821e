#include "window/qtdialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

namespace {

// The patterns of a filter as Qt's dialog reads them: those in its last
// parentheses ("Text (*.txt *.lan)").
QStringList FilterPatterns(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    const QString list = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    return list.split(u' ', Qt::SkipEmptyParts);
}

const QLatin1StringView EveryFilePattern("*.*");

// The patterns files are matched with: "*.*" means every file, also one
// without a dot in its name.
QStringList MatchedPatterns(const QString &filter)
{
    QStringList patterns = FilterPatterns(filter);
    for (QString &pattern : patterns) {
        if (pattern == EveryFilePattern)
            pattern = QStringLiteral("*");
    }
    return patterns;
}

// Qt's widget dialog matches the patterns as they stand, so "*.*" would hide
// every name without a dot; and a Save dialog would give the typed name the
// suffix "*" ("de.lan" becoming "de.*") when that filter is chosen. The
// filters keep their captions: each time one is chosen (the dialog has
// applied it by then), the dialog's file model gets MatchedPatterns, and the
// name typed before a choice of "*.*" comes back. A native dialog has no such
// model and is left alone.
void MatchEveryFileForStarDotStar(QFileDialog &fileDialog)
{
    auto *model = fileDialog.findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
    auto *types = fileDialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *name = fileDialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!model || !types || !name)
        return;
    model->setNameFilters(MatchedPatterns(fileDialog.selectedNameFilter()));
    // The list of types changes its current entry before the dialog applies it.
    auto typed = std::make_shared<QString>(name->text());
    QObject::connect(types, &QComboBox::currentIndexChanged, name, [typed, name] { *typed = name->text(); });
    QObject::connect(&fileDialog, &QFileDialog::filterSelected, model,
                     [model, name, typed, save = fileDialog.acceptMode() == QFileDialog::AcceptSave](
                         const QString &filter) {
                         model->setNameFilters(MatchedPatterns(filter));
                         const QStringList patterns = FilterPatterns(filter);
                         if (save && !patterns.isEmpty() && patterns.constFirst() == EveryFilePattern)
                             name->setText(*typed);
                     });
}

bool ShowFileDialog(QWidget *parent, const QString &filter, FileDialogState &dialog,
                    QFileDialog::AcceptMode mode, const QString &title = QString())
{
    QFileDialog fileDialog(parent, title, QString(), filter);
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
    MatchEveryFileForStarDotStar(fileDialog);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    return true;
}

} // namespace

void Dialogs::SetBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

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

bool QtDialogs::ShowOpen(QWidget *parent, FileDialogState &dialog, const QString &title)
{
    return ShowFileDialog(parent, m_filter, dialog, QFileDialog::AcceptOpen, title);
}

bool QtDialogs::ShowSave(QWidget *parent, FileDialogState &dialog)
{
    return ShowFileDialog(parent, m_filter, dialog, QFileDialog::AcceptSave);
}

bool ShowOpenFileDialog(QWidget *parent, const QString &title, const QString &filter, FileDialogState &dialog)
{
    return ShowFileDialog(parent, filter, dialog, QFileDialog::AcceptOpen, title);
}
