#include "support/printed_pages.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace darvela::testing {

namespace {

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace

PrintedPages printToPdf(const QString& workbookPath) {
    PrintedPages out;
    const QFileInfo in(workbookPath);
    QTemporaryDir profile;
    run(QStringLiteral("soffice"),
        {QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("-env:UserInstallation=") +
             QUrl::fromLocalFile(profile.path()).toString(QUrl::FullyEncoded),
         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
         in.absolutePath(), in.absoluteFilePath()});
    out.pdf = in.absolutePath() + u'/' + in.completeBaseName() + QStringLiteral(".pdf");
    if (!QFileInfo::exists(out.pdf))
        return out;
    // pdftotext ends every page with a form feed.
    const QString text = QString::fromUtf8(run(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out.pdf, QStringLiteral("-")}));
    out.pages = text.split(u'\f');
    if (!out.pages.isEmpty() && out.pages.back().trimmed().isEmpty())
        out.pages.removeLast();
    return out;
}

} // namespace darvela::testing
