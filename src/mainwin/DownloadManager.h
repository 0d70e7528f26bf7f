#pragma once
// One download of the update check into a file of the program's temporary
// directory, with its progress on the check's shared progress dialog. A
// manager serves one download: when it ends, with the file or with an error,
// it lets go of the dialog and deletes itself.

#include <QDialog>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressDialog>
#include <QUrl>

class QNetworkReply;

class DownloadManager : public QDialog
{
    Q_OBJECT

public:
    DownloadManager(QProgressDialog* progress, QWidget* parent);
    ~DownloadManager() override;

    // The user started the check: progress and outcome are shown.
    static bool ShowAnyProgress;
    // When set, the next progress report cancels the download.
    static bool StopAnyDownloading;
    // Redirections followed before the download fails.
    static constexpr int MaxRedirects = 5;

    // Only addresses that ExternalPrograms allows as package sources are
    // fetched, redirections included.
    void SetPackageRule(bool packagesOnly) { PackageRule = packagesOnly; }
    // A body longer than `bytes` stops the download; it then ends with an
    // empty file. 0: no limit.
    void SetSizeLimit(qint64 bytes) { SizeLimit = bytes; }

    void startDownload(const QString& url);
    void startRequest(const QUrl& url);

    // Tells the user that a package may not come from `url`.
    static void ReportRefusedSource(const QUrl& url);

signals:
    void callDownloadFinished(const QString& filename);
    void callDownloadError();

public slots:
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void downloadReadyRead();
    void cancelDownload();

private:
    bool OpenTarget();
    void EndTooLarge();
    void FollowRedirect(const QUrl& target);
    void EndWithError();
    // Lets go of the reply and the dialog; the manager goes with the next
    // turn of the event loop.
    void Dispose();

    QNetworkAccessManager Manager;
    QNetworkReply* Reply = nullptr;
    QFile Target;
    QPointer<QProgressDialog> Progress;
    QString TargetPath;
    QUrl Url;
    bool Aborted = false;
    bool TooLarge = false;
    bool PackageRule = false;
    qint64 SizeLimit = 0;
    qint64 Received = 0;
    int Redirects = 0;
};
