#pragma once

// The earlier Source: a file of the Source as it was when the Destination was
// translated, opened from the Destination's context menu ("Compare with an
// &earlier Source…") or the work list's "Earlier Source…" button and read as
// the Source is read. While it is compared, a translation made for another
// text of its keyword is marked Outdated; editing the line's text or "&Keep
// the translation" settles it, "Forget the earlier Source" ends the
// comparison. Loading a file into either pane keeps the earlier Source and
// judges anew. It lasts for the session: nothing of it is written.

#include "analysis/outdated.h"
#include "window/dialogs.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class PaneMenu;
class QMenu;
class QPushButton;
class TranslationSession;
class frmLanguage;

class EarlierSourceCommands : public QObject
{
    Q_OBJECT
public:
    // The commands over `session`, the translation of `window`; a section of
    // `menu`, the Destination's menu.
    EarlierSourceCommands(frmLanguage &window, TranslationSession &session, PaneMenu &menu, QObject *parent);
    // The statuses let the earlier Source go.
    ~EarlierSourceCommands() override;

    // A new button "Earlier Source…" that calls Choose(), for a tool window
    // to place; whoever places it owns it.
    QPushButton *NewButton();
    // The file dialog "Earlier Source", then Open() of the chosen file.
    void Choose();
    // Reads the file as the Source is read and compares with it; a failure
    // is told as the Source's are, and changes nothing.
    bool Open(const QString &path);
    // Destination line `line`, when outdated, is settled as it is.
    void Keep(int line);
    // Ends the comparison.
    void Forget();

    // The earlier Source compared with, null for none.
    const EarlierSource *Earlier() const { return m_earlier.get(); }
    // Its texts and their translations in the Destination, for suggestions;
    // none without an earlier Source.
    std::vector<TranslationPair> MemoryPairs() const;
    // The dialog, as it was last used.
    const FileDialogState &Dialog() const { return m_dialog; }

private:
    void AddSection(QMenu &menu, int position);
    // The translations as they stand are the ones made for the earlier Source.
    void Compare();

    frmLanguage &m_window;
    TranslationSession &m_session;
    FileDialogState m_dialog;
    std::unique_ptr<EarlierSource> m_earlier;
};
