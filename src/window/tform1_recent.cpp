// The recent files: kept in the settings as the bytes of their absolute paths (a name need not be
// UTF-8), the current file first, shown as a list that Ctrl+R opens.
#include "window/tform1.h"

#include "window/editor_app.h"
#include "window/qt_services.h"

#include "files/names.h"

#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vexa {

std::vector<std::string> TForm1::recentPaths() const
{
    // Kept as bytes: a name that is not UTF-8 would come back through a QString as another name.
    std::vector<std::string> paths;
    const QVariant kept = m_settings->value(QStringLiteral("recentPaths"));
    if (kept.isValid()) {
        for (const QVariant &path : kept.toList())
            paths.push_back(path.toByteArray().toStdString());
    } else {
        for (const QString &path : m_settings->value(QStringLiteral("recentFiles")).toStringList())
            paths.push_back(QFile::encodeName(path).toStdString());
    }
    paths.erase(std::remove(paths.begin(), paths.end(), std::string()), paths.end());
    if (paths.size() > std::size_t(kRecentFiles))
        paths.resize(std::size_t(kRecentFiles));
    return paths;
}

QStringList TForm1::recentFiles() const
{
    QStringList shown;
    for (const std::string &path : recentPaths())
        shown.append(QFile::decodeName(QByteArray::fromStdString(path)));
    return shown;
}

namespace {

/// The path from the root, made of the bytes given and the working folder's, with "." and empty
/// steps left out (".." stays, as a link may stand before it).
std::string absoluteBytes(const std::string &path)
{
    std::string whole = path;
    if (whole.empty() || whole.front() != '/') {
        std::string here(4096, '\0');
        if (::getcwd(here.data(), here.size()))
            whole = std::string(here.c_str()) + "/" + whole;
    }
    std::string out;
    for (std::size_t at = 0; at < whole.size();) {
        std::size_t end = whole.find('/', at);
        if (end == std::string::npos)
            end = whole.size();
        const std::string step = whole.substr(at, end - at);
        if (!step.empty() && step != ".")
            out += "/" + step;
        at = end + 1;
    }
    return out.empty() ? "/" : out;
}

} // namespace

void TForm1::rememberCurrent()
{
    // What the user opened or saved; paging passes through.
    const std::string &current = m_session->ChosenFile();
    if (current.empty() || current == m_remembered)
        return;
    m_remembered = current;
    const std::string path = absoluteBytes(current);
    std::vector<std::string> recent = recentPaths();
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    recent.insert(recent.begin(), path);
    if (recent.size() > std::size_t(kRecentFiles))
        recent.resize(std::size_t(kRecentFiles));
    QVariantList kept;
    for (const std::string &p : recent)
        kept.append(QByteArray::fromStdString(p));
    m_settings->setValue(QStringLiteral("recentPaths"), kept);
    m_settings->remove(QStringLiteral("recentFiles"));
    m_settings->setValue(QStringLiteral("lastFolder"),
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath());
    m_settings->sync();
}

void TForm1::showRecentList()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("RecentFiles"));
    const std::vector<std::string> recent = recentPaths();
    if (recent.empty())
        menu.addAction(tr("No recent files yet"))->setEnabled(false);
    for (const std::string &path : recent)
        menu.addAction(QFile::decodeName(QByteArray::fromStdString(fileNameOf(path))))
            ->setData(QByteArray::fromStdString(path));
    const QAction *chosen = menu.exec(mapToGlobal(QPoint(GridOriginX, GridOriginY)));
    if (!chosen || chosen->data().toByteArray().isEmpty())
        return;
    const std::string path = chosen->data().toByteArray().toStdString();
    guarded([&] {
        if (m_session->MayDiscard("opening a recent file"))
            m_session->Open(path);
    });
    showPainted();
    showState();
    rememberCurrent();
}

} // namespace vexa
