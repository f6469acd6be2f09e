// The screen grab through the desktop's screenshot portal, against a stand-in
// portal on a private session bus (skipped where dbus-daemon is missing).
#include "platform/portal_screenshot.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace lumtrex {
namespace {

// Answers Screenshot as the portal does: a request path, then its Response
// signal with the file's URI (or a refusal).
class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    QString picture;  // the file handed back; empty: the user refuses
    // Counts Screenshot calls, so the test can tell that the grab reached this object exactly
    // once.
    int calls = 0;
    // Kept so the test can check that the grab asked for a non-interactive shot.
    QVariantMap last_options;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options)
    {
        ++calls;
        last_options = options;
        // The caller's unique name without its colon and with dots turned into underscores, as in
        // a portal request path: ":1.42" becomes "1_42".
        QString sender = message().service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                   .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QDBusConnection bus = connection();
        // Copies taken now: the answer reflects picture at call time, even when the test clears it
        // before the timer fires.
        const QString file = picture;
        // The answer comes after the reply, as from a real portal.
        QTimer::singleShot(20, this, [bus, handle, file]() mutable {
            QDBusMessage sig = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                          QStringLiteral("Response"));
            QVariantMap results;
            if (!file.isEmpty())
                results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(file).toString());
            // Response code 0 comes with the file's uri, and 1 (cancelled) comes with empty
            // results.
            sig << uint(file.isEmpty() ? 1 : 0) << results;
            bus.send(sig);
        });
        return QDBusObjectPath(handle);
    }
};

// Runs a separate session bus for the test. Its address stays empty when dbus-daemon is not found,
// or when it does not start or print within 5 s, and the test then skips.
class PrivateBus {
public:
    PrivateBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
            return;
        // With --print-address, the daemon's first output line is the bus address.
        address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // The named connections are dropped before the daemon is killed.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

TEST(CaptureOverlayPortal, GrabComesFromThePortalsFile)
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    test::TempDir tmp;
    // Two separately named connections, so the client's call crosses the bus to a different unique
    // name.
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("portal"));
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
    ASSERT_TRUE(service.isConnected() && client.isConnected());
    StandInPortal portal;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots));

    // A flat picture with one distinct pixel, so a wrong, shifted or flipped image would not
    // compare equal.
    QImage screen(64, 48, QImage::Format_RGB32);
    screen.fill(qRgb(12, 34, 56));
    screen.setPixel(5, 7, qRgb(250, 1, 2));
    portal.picture = tmp.file(QStringLiteral("Screenshot.png"));
    ASSERT_TRUE(screen.save(portal.picture));

    const PortalShot shot = portal_screenshot(client, 10000);
    ASSERT_TRUE(shot.ok()) << shot.error.toStdString();
    // Converted first because the PNG may load in another pixel format.
    EXPECT_EQ(shot.image.convertToFormat(QImage::Format_RGB32), screen);
    EXPECT_EQ(portal.calls, 1);
    EXPECT_EQ(portal.last_options.value(QStringLiteral("interactive")).toBool(), false);

    // Refused by the user: a reason, no picture.
    portal.picture.clear();
    const PortalShot refused = portal_screenshot(client, 10000);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.image.isNull());
    EXPECT_FALSE(refused.error.isEmpty());

    // No portal at all on the bus: a reason, soon.
    service.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    const PortalShot none = portal_screenshot(client, 10000);
    EXPECT_FALSE(none.ok());
    EXPECT_FALSE(none.error.isEmpty());
}

}  // namespace
}  // namespace lumtrex

#include "capture_portal_test.moc"
