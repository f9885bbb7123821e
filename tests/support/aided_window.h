#pragma once

// The real window with every aid attached, for the widget tests of the aids:
// dialogs that show nothing (QuietDialogs, or a test's own kind), the panes'
// texts given, the window sized, shown on the offscreen platform and made
// active; its translation session at hand.
//
//     AidedWindow w(true, {.destination = ";A;Datei"});
//     QVERIFY(w.Ready());
//     w.Session().Statuses() ...

#include "assist/assists.h"
#include "tests/support/quiet_dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTest>

#include <utility>

// How a test wants the window when it starts.
struct AidedWindowSetUp {
    // The panes' texts, lines separated by CR; set before the window shows.
    QString source{};
    QString destination{};
    // The window's size; its own when empty.
    QSize size{};
    // The folder spelling takes the dictionary of the locale's language from.
    QString dictionaries = QString::fromLatin1(SystemDictionaryFolder);
    // LC_ALL while the aids attach (it chooses the dictionary); the test's own when empty.
    QByteArray locale{};
    // Shown and made the active window; false leaves it hidden, to be placed first.
    bool shown = true;
};

template <typename TestDialogs>
struct AidedWindowWith {
    // `arguments` make the dialogs.
    template <typename... DialogsArguments>
    explicit AidedWindowWith(const AidedWindowSetUp &setUp, DialogsArguments &&...arguments)
        : dialogs(std::forward<DialogsArguments>(arguments)...), assists(Attach(window, setUp))
    {
        if (!setUp.source.isEmpty())
            window.rtbS->SetText(setUp.source);
        if (!setUp.destination.isEmpty())
            window.rtbD->SetText(setUp.destination);
        if (setUp.size.isValid())
            window.resize(setUp.size);
        if (setUp.shown) {
            window.show();
            window.activateWindow();
        }
    }
    AidedWindowWith(const AidedWindowWith &) = delete;
    AidedWindowWith &operator=(const AidedWindowWith &) = delete;

    // Whether the window became the active one.
    bool Ready() { return QTest::qWaitForWindowActive(&window); }
    TranslationSession &Session() const { return *window.Session(); }

    TestDialogs dialogs;
    frmLanguage window{&dialogs};
    // Owned by the window.
    Assists *const assists;

private:
    static Assists *Attach(frmLanguage &window, const AidedWindowSetUp &setUp)
    {
        if (setUp.locale.isEmpty())
            return new Assists(window, setUp.dictionaries);
        const QByteArray saved = qgetenv("LC_ALL");
        qputenv("LC_ALL", setUp.locale);
        auto *assists = new Assists(window, setUp.dictionaries);
        qputenv("LC_ALL", saved);
        return assists;
    }
};

// The window whose dialogs give `answer` to every question and choose no file.
struct AidedWindow : AidedWindowWith<QuietDialogs> {
    explicit AidedWindow(bool answer = true, const AidedWindowSetUp &setUp = {})
        : AidedWindowWith(setUp, answer)
    {
    }
};
