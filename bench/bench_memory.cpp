// The resident memory of the window (with its aids, its heap set up as main()
// sets it up) holding a 16 MB file
// (60-byte lines, distinct keywords, three times "file" in each text), each
// state measured in a process of its own (--resident=STATE FILE):
//  - source: the file opened into the Source; filled: into the Destination
//    too, as the fill after opening the Source does;
//  - bare1, bare2: one and two bare QPlainTextEdits holding the same text;
//  - resized: the filled pair after the window was made narrower (every
//    line of both panes laid out anew at the new width, as Qt does);
//  - replaced: the filled pair after six Replace alls of every "file" in the
//    Destination (about a million matches), by turns into "data" and back,
//    with the highest resident size on the way.

#include "assist/assists.h"
#include "assist/findwindow.h"
#include "files/languagefile.h"
#include "tests/support/quiet_dialogs.h"
#include "window/frmlanguage.h"
#include "window/heap.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// VmRSS or VmHWM of this process, in KiB.
qint64 StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool WriteFile(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(16 << 20);
    for (int i = 0; bytes.size() < (16 << 20) - 80; ++i)
        bytes += QByteArray("p;Menu.") + QByteArray::number(i) + ";Open a file, the file, one file;file\r\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void PrintResident()
{
    std::printf("%lld %lld\n", static_cast<long long>(StatusKiB("VmRSS:")),
                static_cast<long long>(StatusKiB("VmHWM:")));
}

int Bare(int panes, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    std::vector<std::unique_ptr<QPlainTextEdit>> edits;
    {
        const QString text = QString::fromLatin1(file.readAll());
        for (int i = 0; i < panes; ++i) {
            edits.push_back(std::make_unique<QPlainTextEdit>());
            edits.back()->setPlainText(text);
            edits.back()->show();
        }
    }
    Settle();
    PrintResident();
    return 0;
}

int Resident(const QString &state, const QString &path)
{
    if (state.startsWith(u"bare"))
        return Bare(state == u"bare1" ? 1 : 2, path);
    QuietDialogs dialogs{true};
    frmLanguage window(&dialogs);
    auto *assists = new Assists(window);
    window.show();
    LoadFile(window, path, SourcePane);
    if (state != u"source")
        LoadFile(window, path, DestinationPane);
    Settle();
    if (state == u"resized") {
        window.resize(window.width() - 40, window.height());
        Settle();
    }
    if (state == u"replaced") {
        FindWindow &find = *assists->Find();
        QLineEdit *pattern = nullptr;
        QLineEdit *replacement = nullptr;
        for (QLineEdit *field : find.findChildren<QLineEdit *>())
            (field->accessibleName() == u"Find" ? pattern : replacement) = field;
        for (int i = 0; i < 6; ++i) {
            pattern->setText(i % 2 == 0 ? QStringLiteral("file") : QStringLiteral("data"));
            replacement->setText(i % 2 == 0 ? QStringLiteral("data") : QStringLiteral("file"));
            find.ReplaceAll();
            // Replace all matches aside; the edit lands when the search ends.
            while (find.Searching())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            Settle();
            std::fprintf(stderr, "after Replace all %d (%s): %.1f MiB\n", i + 1, qPrintable(find.Status()),
                         double(StatusKiB("VmRSS:")) / 1024.0);
        }
    }
    PrintResident();
    return 0;
}

// The resident and the highest resident size of STATE, in MiB; empty when it failed.
std::vector<double> Run(const QString &program, const QString &state, const QString &path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("--resident=") + state, path});
    if (!process.waitForFinished(1800000) || process.exitCode() != 0)
        return {};
    const QStringList sizes = QString::fromLatin1(process.readAllStandardOutput().trimmed()).split(u' ');
    if (sizes.size() != 2)
        return {};
    return {sizes[0].toDouble() / 1024.0, sizes[1].toDouble() / 1024.0};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && !QByteArray(argv[1]).startsWith("--resident=bare"))
        KeepLargeBlocksApart();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Bare editors as any Qt program runs them; the window as main() starts it.
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1].startsWith(u"--resident="))
        return Resident(arguments[1].mid(11), arguments[2]);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("en.lan"));
    if (!dir.isValid() || !WriteFile(path))
        return 1;
    const QString program = QCoreApplication::applicationFilePath();
    const std::vector<double> bare1 = Run(program, QStringLiteral("bare1"), path);
    const std::vector<double> bare2 = Run(program, QStringLiteral("bare2"), path);
    const std::vector<double> source = Run(program, QStringLiteral("source"), path);
    const std::vector<double> filled = Run(program, QStringLiteral("filled"), path);
    const std::vector<double> resized = Run(program, QStringLiteral("resized"), path);
    const std::vector<double> replaced = Run(program, QStringLiteral("replaced"), path);
    if (bare1.empty() || bare2.empty() || source.empty() || filled.empty() || resized.empty() || replaced.empty())
        return 1;
    std::printf("One bare QPlainTextEdit holding the file: %.1f MiB, two: %.1f MiB\n", bare1[0], bare2[0]);
    std::printf("The window, the file in the Source: %.1f MiB; filled into the Destination too: %.1f MiB\n",
                source[0], filled[0]);
    std::printf("Filled pair / two bare editors: %.2f; the fill / a second bare editor: %.2f\n",
                filled[0] / bare2[0], (filled[0] - source[0]) / (bare2[0] - bare1[0]));
    std::printf("The filled pair after the window was made narrower: %.1f MiB (%.2f times two bare editors)\n",
                resized[0], resized[0] / bare2[0]);
    std::printf("After six Replace alls: %.1f MiB (%.2f times the filled pair), at most %.1f MiB on the way\n",
                replaced[0], replaced[0] / filled[0], replaced[1]);
    return 0;
}
