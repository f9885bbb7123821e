// A second program for the end-to-end drop test: a small window that, when
// the mouse is pressed on it, drags the files named on its command line as a
// file manager does (their URLs, and the same as text), offering a copy, a
// move or a link. It prints one line for each step: "started" when the drag
// begins, "over ACTION" whenever the window under the pointer answers with
// another action, "dropped ACTION" when the mouse is released (ACTION is
// copy, move, link or ignore). It runs until it is ended: the drop target
// fetches the data after the release.
//   drag_source X Y FILE...      the window's top left corner on the screen

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setFixedSize(120, 80);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::darkCyan);
        setPalette(colours);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        QStringList lines;
        for (const QUrl &url : std::as_const(m_urls))
            lines << url.toString();
        data->setText(lines.join(u'\n'));
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this,
                [](Qt::DropAction action) { Report("over", action); });
        std::printf("started\n");
        std::fflush(stdout);
        // A file manager proposes a move within one disk.
        Report("dropped", drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction));
    }

private:
    static void Report(const char *step, Qt::DropAction action)
    {
        const char *name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "ignore";
        std::printf("%s %s\n", step, name);
        std::fflush(stdout);
    }

    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: drag_source X Y FILE...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (const QString &path : arguments.mid(3))
        urls << QUrl::fromLocalFile(path);
    DragSource source(urls);
    source.move(arguments[1].toInt(), arguments[2].toInt());
    source.show();
    return application.exec();
}
