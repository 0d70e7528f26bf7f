/*
 * Fetches one address into a file and reports the outcome by signal. startDownload opens the file
 * and startRequest sends the request; the reply's signals then append the body, update the dialog
 * and finally reach downloadFinished, which sorts out cancellation, error, redirection and
 * success. A redirection empties the file and goes through startRequest again. The paths that end
 * a download close the file, call Dispose and then emit callDownloadFinished or callDownloadError,
 * so the object is still alive while the receivers run.
 */
#include "DownloadManager.h"

#include "ExternalPrograms.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "UserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>

#include <limits>

bool DownloadManager::ShowAnyProgress = false;
bool DownloadManager::StopAnyDownloading = false;

namespace
{
// A server that stops sending for this long ends the download.
constexpr int TransferTimeoutMs = 60000;

// The dialog's range is an int: large sizes are shown in KiB.
void showProgress(QProgressDialog& dialog, qint64 received, qint64 total)
{
    // Both values are scaled by the same steps, so their ratio holds. With a limit of 1073741823,
    // a total of 3221225472 with 1073741824 received becomes 3145728 and 1048576 after one pass.
    while (total > std::numeric_limits<int>::max() >> 1 || received > std::numeric_limits<int>::max() >> 1)
    {
        total >>= 10;
        received >>= 10;
    }
    // An unknown total arrives as -1 and stays negative when shifted; a maximum of 0 makes the
    // dialog show a busy indicator instead of a percentage.
    dialog.setMaximum(total > 0 ? static_cast<int>(total) : 0);
    dialog.setValue(static_cast<int>(received));
}
} // namespace

DownloadManager::DownloadManager(QProgressDialog* progress, QWidget* parent)
    : QDialog(parent), Progress(progress)
{
    Halvo::TQ::Print(tqUpgrade, 0, 1, "DownloadManager", "DownloadManager constructor");
    if (Progress) connect(Progress, &QProgressDialog::canceled, this, &DownloadManager::cancelDownload);
}

DownloadManager::~DownloadManager()
{
    if (Reply)
    {
        // abort() emits finished at once; still connected, it would run downloadFinished on an
        // object that is being destroyed.
        Reply->disconnect(this);
        Reply->abort();
        delete Reply;
    }
    // Still open means the download never reached its end, so the partial file goes. A completed
    // file was closed before and stays.
    if (Target.isOpen())
    {
        Target.close();
        Target.remove();
    }
    Halvo::TQ::Print(tqUpgrade, 0, 1, "~DownloadManager", "DownloadManager deconstructor");
}

void DownloadManager::startDownload(const QString& url)
{
    Halvo::TQ::Print(tqUpgrade, 0, 1, "startDownload", "Starting download %s...", url.toUtf8().constData());
    Url = QUrl(url);
    // Directory and name are joined without a separator, so the directory has to end in one. The
    // name is the last part of the address's path: "/a/b.zip" gives "b.zip".
    TargetPath = PrefGlobal::TempFileDirectory + Url.fileName();
    if (!OpenTarget())
    {
        if (ShowAnyProgress)
            UserDialogs::Current().Information(
                nullptr, QStringLiteral("HTTP"),
                QStringLiteral("Unable to save the file %1: %2.").arg(TargetPath, Target.errorString()));
        Dispose();
        // Emitted before startDownload returns, so receivers must be connected before the call.
        emit callDownloadError();
        return;
    }
    Aborted = false;
    startRequest(Url);
}

// The file is the user's alone: it may become a program that runs.
bool DownloadManager::OpenTarget()
{
    const QString directory = PrefGlobal::TempFileDirectory;
    if (directory.isEmpty() || Url.fileName().isEmpty())
    {
        Target.setFileName(TargetPath);
        // Leaves no error of an earlier file operation behind for the message that startDownload
        // builds.
        Target.unsetError();
        return false;
    }
    // Permissions are narrowed only on a directory created here; an existing one keeps its own.
    if (!QFileInfo(directory).isDir() && QDir().mkpath(directory))
        QFile::setPermissions(directory,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Target.setFileName(TargetPath);
    // Truncating an old file would keep its owner and permissions, so a new one is created
    // instead.
    if (Target.exists()) Target.remove();
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (Target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        {
            Target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return true;
        }
    }
    return false;
}

void DownloadManager::startRequest(const QUrl& url)
{
    StopAnyDownloading = false;
    QNetworkRequest request(url);
    // Redirections are not followed by the toolkit, so that each one passes through FollowRedirect
    // and its count and source check.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    // The size limit applies to each response by itself; the body of a redirection does not count
    // against the next one.
    Received = 0;
    Reply = Manager.get(request);
    connect(Reply, &QNetworkReply::downloadProgress, this, &DownloadManager::onDownloadProgress);
    connect(Reply, &QNetworkReply::finished, this, &DownloadManager::downloadFinished);
    connect(Reply, &QNetworkReply::readyRead, this, &DownloadManager::downloadReadyRead);
}

void DownloadManager::downloadReadyRead()
{
    if (!Reply) return;
    const QByteArray bytes = Reply->readAll();
    Received += bytes.size();
    // Checked before the write, so the file never grows past the limit. With a limit of 1000 and
    // 900 bytes received, a block of 200 gives 1100 and none of it is written; exactly 1000
    // passes.
    if (SizeLimit > 0 && Received > SizeLimit)
    {
        // A version file is a few bytes; whatever sends more is not one.
        Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "downloadReadyRead",
                           "Download stopped after %lld bytes (more than %lld): %s",
                           static_cast<long long>(Received), static_cast<long long>(SizeLimit),
                           Url.toString().toUtf8().constData());
        TooLarge = true;
        // Not from inside the reply's own signal: the toolkit would report
        // the end of the reply twice.
        Reply->disconnect(this);
        QMetaObject::invokeMethod(this, &DownloadManager::EndTooLarge, Qt::QueuedConnection);
        return;
    }
    Target.write(bytes);
}

void DownloadManager::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // Progress can still be reported while an abort is under way or EndTooLarge is waiting in the
    // event queue.
    if (Aborted || TooLarge || !Reply) return;
    if (StopAnyDownloading)
    {
        cancelDownload();
        return;
    }
    if (!Progress) return;
    if (!ShowAnyProgress)
    {
        Progress->hide();
        return;
    }
    Progress->show();
    // Last: a modal dialog runs the event loop here.
    showProgress(*Progress, bytesReceived, bytesTotal);
}

void DownloadManager::cancelDownload()
{
    // Set before the abort, which emits finished and so enters downloadFinished from inside this
    // call; the flag is how that method recognises a cancellation.
    Aborted = true;
    if (Reply) Reply->abort();
}

void DownloadManager::downloadFinished()
{
    if (!Reply) return;
    // Tested ahead of the reply's error: an aborted reply carries an error too, and would
    // otherwise be reported to the user as a connection failure.
    if (Aborted)
    {
        Target.close();
        Target.remove();
        Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "downloadFinished",
                           "Download failed: Aborted by user");
        Dispose();
        emit callDownloadError();
        return;
    }
    if (Reply->error() != QNetworkReply::NoError)
    {
        Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "downloadFinished", "%s",
                           Reply->errorString().toUtf8().constData());
        EndWithError();
        return;
    }
    const QUrl redirect = Reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!redirect.isEmpty())
    {
        FollowRedirect(Url.resolved(redirect));
        return;
    }
    // Closing writes out buffered bytes, so the receiver of the signal finds the whole file.
    Target.close();
    Dispose();
    emit callDownloadFinished(TargetPath);
}

// What came of a version file too large to be one is dropped: it reads as an
// empty file.
void DownloadManager::EndTooLarge()
{
    if (!Reply) return;
    Reply->abort();
    Target.resize(0);
    Target.close();
    Dispose();
    emit callDownloadFinished(TargetPath);
}

void DownloadManager::FollowRedirect(const QUrl& target)
{
    // Counted over the whole download: with a maximum of 5, the sixth redirection ends it.
    if (++Redirects > MaxRedirects)
    {
        Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "downloadFinished",
                           "More than %d redirections, the last to %s", MaxRedirects,
                           target.toString().toUtf8().constData());
        EndWithError();
        return;
    }
    if (PackageRule && !ExternalPrograms::Current().IsAllowedPackageSource(target))
    {
        Target.close();
        Target.remove();
        Dispose();
        ReportRefusedSource(target);
        emit callDownloadError();
        return;
    }
    // This runs inside the old reply's finished signal, so the reply may only be deleted later.
    Reply->disconnect(this);
    Reply->deleteLater();
    Reply = nullptr;
    // Only the address changes. TargetPath keeps the name taken from the first address, and
    // reopening the file drops what the redirection's body left in it.
    Url = target;
    Target.close();
    if (!Target.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "downloadFinished", "%s",
                           Target.errorString().toUtf8().constData());
        Target.remove();
        Dispose();
        emit callDownloadError();
        return;
    }
    startRequest(Url);
}

// The check ends synchronously in the error handler, so whether to tell the
// user is read before.
void DownloadManager::EndWithError()
{
    Target.close();
    Target.remove();
    const bool shown = ShowAnyProgress;
    Dispose();
    emit callDownloadError();
    if (shown)
    {
        const QString text = QStringLiteral("An error occurred when connecting to the upgrade site");
        MainWindow::PrintToSystemLog(text);
        MainWindow::Information(text, true);
    }
}

void DownloadManager::Dispose()
{
    // The dialog outlives this download; a later cancel must not reach a manager that is finished.
    if (Progress) Progress->disconnect(this);
    if (Reply)
    {
        Reply->disconnect(this);
        Reply->deleteLater();
        Reply = nullptr;
    }
    deleteLater();
}

void DownloadManager::ReportRefusedSource(const QUrl& url)
{
    const QString text =
        QStringLiteral(
            "The update package was refused: it may only come from a secure (https) address, not %1")
            .arg(url.toDisplayString());
    Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "ReportRefusedSource", "%s",
                       text.toUtf8().constData());
    MainWindow::PrintToSystemLog(text);
    if (ShowAnyProgress) MainWindow::Information(text, true);
}
