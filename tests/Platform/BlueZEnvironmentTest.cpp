#include "DBusTestBus.h"
#include "SDPHelperStandIn.h"
#include "support/ClientHarness.h"

#include "Link/BluetoothAccess.h"
#include "Link/ConnectRefusal.h"
#include "Link/RFCOMMTransport.h"
#include "Platform/BlueZEnvironment.h"
#include "Platform/BlueZModel.h"
#include "Platform/LinuxRFCOMMPlatform.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

const QString mockInterface = QStringLiteral("org.bluez.Mock");
const QString genericMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString deviceInterface = QStringLiteral("org.bluez.Device1");
const QString budsPath = QStringLiteral("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF");
/// The longest a timer of the main thread may come late while the daemon is paused: a call
/// that waits for the daemon waits its whole time-out (25 s), while even a loaded machine
/// runs a due timer within a fraction of this.
constexpr qint64 stallBoundMs = 1500;

/// Keeps a process paused (SIGSTOP) until it goes.
struct PausedProcess {
    explicit PausedProcess(pid_t process) : pid(process) { paused = ::kill(pid, SIGSTOP) == 0; }
    ~PausedProcess() { ::kill(pid, SIGCONT); }
    pid_t pid;
    bool paused = false;
};

/// Turns the event loop for `durationMs` while a 100-ms timer of the main thread runs
/// `step`; gives how late the latest firing came.
template <typename Step> qint64 latestTimerDelay(int durationMs, Step step) {
    constexpr int intervalMs = 100;
    QElapsedTimer sinceLast;
    qint64 latestMs = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        latestMs = std::max(latestMs, sinceLast.restart() - intervalMs);
        step(intervalMs);
    });
    QEventLoop loop;
    QTimer::singleShot(durationMs, &loop, &QEventLoop::quit);
    sinceLast.start();
    timer.start();
    loop.exec();
    timer.stop();
    return std::max(latestMs, sinceLast.elapsed() - intervalMs);
}

/// How often the device at `path` was asked to connect; -1 when the mock cannot tell.
int connectCalls(const QDBusConnection& bus, const QString& path) {
    const QDBusMessage reply =
        callBlueZ(bus, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                  QStringLiteral("GetMethodCalls"), {QStringLiteral("Connect")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return -1;
    }
    int count = 0;
    const QDBusArgument calls = reply.arguments().at(0).value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        calls.beginStructure();
        quint64 timestamp = 0;
        QVariantList arguments;
        calls >> timestamp >> arguments;
        calls.endStructure();
        ++count;
    }
    calls.endArray();
    return count;
}

/// Whether this kernel offers Bluetooth sockets at all.
bool kernelHasBluetooth() {
    const int probe = ::socket(AF_BLUETOOTH, SOCK_STREAM, 3);
    if (probe < 0) {
        return false;
    }
    ::close(probe);
    return true;
}

/// BlueZ as python-dbusmock plays it, on a bus of the test's own that also serves as this
/// process's system bus.
class BlueZEnvironmentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensureApplication();
        skipReason = missingBusTools();
        if (!skipReason.isEmpty()) {
            return;
        }
        bus = new PrivateBus;
        startError = bus->start();
        if (!startError.isEmpty()) {
            return;
        }
        // Qt's own Bluetooth classes use the system bus; it must be this one before anything
        // opens it.
        savedSystemBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus->address().toUtf8());
        mock = new BlueZMock;
        startError = mock->start(bus->address());
    }

    static void TearDownTestSuite() {
        delete mock;
        mock = nullptr;
        delete bus;
        bus = nullptr;
        if (savedSystemBus.isNull()) {
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        } else {
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", savedSystemBus);
        }
    }

    void SetUp() override {
        if (!skipReason.isEmpty()) {
            GTEST_SKIP() << skipReason.toStdString();
        }
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        connection = bus->connect();
        ASSERT_TRUE(connection.isConnected());
        mockCall(QStringLiteral("/"), genericMock, QStringLiteral("Reset"));
    }

    void mockCall(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
        const QDBusMessage reply = callBlueZ(connection, path, interface, method, arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
    }
    void addAdapter(const QString& name) {
        mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("AddAdapter"),
                 {name, QStringLiteral("This computer")});
    }
    void addDevice(const QString& address, const QString& alias, bool paired) {
        mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("AddDevice"),
                 {QStringLiteral("hci0"), address, alias});
        if (paired) {
            mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("PairDevice"),
                     {QStringLiteral("hci0"), address, 0x240404});
        }
    }
    void setProperty(const QString& path, const QString& interface, const QString& name,
                     const QVariant& value) {
        mockCall(path, genericMock, QStringLiteral("UpdateProperties"),
                 {interface, QVariantMap{{name, value}}});
    }
    /// The same without waiting for the answer: for a daemon that does not answer now.
    void setPropertyLater(const QString& path, const QString& interface, const QString& name,
                          const QVariant& value) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.bluez"), path, genericMock, QStringLiteral("UpdateProperties"));
        call << interface << QVariantMap{{name, value}};
        connection.asyncCall(call, 30000);
    }
    void setPowered(bool on) {
        setProperty(QStringLiteral("/org/bluez/hci0"), QStringLiteral("org.bluez.Adapter1"),
                    QStringLiteral("Powered"), on);
    }
    /// Replaces the device's Connect with Python code of the test's own.
    void replaceConnect(const QString& path, const QString& code) {
        mockCall(path, genericMock, QStringLiteral("AddMethod"),
                 {deviceInterface, QStringLiteral("Connect"), QString(), QString(), code});
    }

    /// A model on a connection of its own, as the program has one, after its first read.
    std::shared_ptr<BlueZModel> startedModel(std::optional<QDBusConnection> on = std::nullopt) {
        auto model = std::make_shared<BlueZModel>(on ? *on : bus->connect());
        model->start();
        EXPECT_TRUE(runEventsUntil([&] { return model->state() != BlueZModel::State::reading; }));
        return model;
    }

    /// BlueZ's devices and links on this model, with the emulated earbuds of `h` at the end
    /// of every channel.
    static BluetoothEnvironment withEmulatedEarbuds(const std::shared_ptr<BlueZModel>& model,
                                                    ClientHarness& h) {
        BluetoothEnvironment environment = BlueZEnvironment::make(model);
        environment.link = [real = environment.link,
                            factory = h.earbuds.transportFactory()](const QString& address) {
            std::optional<BluetoothLink> link = real(address);
            if (link) {
                link->makeTransport = factory;
            }
            return link;
        };
        return environment;
    }

    static inline QString skipReason;
    static inline QString startError;
    static inline PrivateBus* bus = nullptr;
    static inline BlueZMock* mock = nullptr;
    static inline QByteArray savedSystemBus;
    QDBusConnection connection{QString()};
};

} // namespace

TEST_F(BlueZEnvironmentTest, PairedDevicesAreListedWithNormalisedAddressesAndNames) {
    addAdapter(QStringLiteral("hci0"));
    addDevice(QStringLiteral("aa:bb:cc:dd:ee:ff"), QStringLiteral("HUAWEI FreeBuds Pro 3"), true);
    addDevice(QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Neighbour's phone"), false);
    const auto model = startedModel();
    const BluetoothEnvironment environment = BlueZEnvironment::make(model);

    // A device paired after the first read arrives through BlueZ's signals.
    addDevice(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Headset"), true);
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), QStringLiteral("00:11:22:33:44:55")});
    const std::vector<PairedDevice> expected = {
        {QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Headset"), true},
        {QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("HUAWEI FreeBuds Pro 3"), false},
    };
    EXPECT_TRUE(runEventsUntil([&] { return environment.pairedDevices() == expected; }));
    EXPECT_EQ(environment.pairedDevices(), expected);

    const auto link = environment.link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->name, QStringLiteral("HUAWEI FreeBuds Pro 3"));
    // A device the system knows but has not paired still has a link; an unknown one none.
    EXPECT_TRUE(environment.link(QStringLiteral("11:22:33:44:55:66")).has_value());
    EXPECT_FALSE(environment.link(QStringLiteral("AA:BB:CC:DD:EE:00")).has_value());

    // A device BlueZ forgets leaves the list and its links read as not connected.
    const auto headset = environment.link(QStringLiteral("00:11:22:33:44:55"));
    ASSERT_TRUE(headset.has_value());
    EXPECT_TRUE(headset->isConnected());
    mockCall(QStringLiteral("/org/bluez/hci0"), QStringLiteral("org.bluez.Adapter1"),
             QStringLiteral("RemoveDevice"),
             {QVariant::fromValue(
                 QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_00_11_22_33_44_55")))});
    EXPECT_TRUE(runEventsUntil([&] { return environment.pairedDevices().size() == 1; }));
    EXPECT_FALSE(headset->isConnected());
}

TEST_F(BlueZEnvironmentTest, LinkFollowsBlueZButKeepsItsName) {
    addAdapter(QStringLiteral("hci0"));
    addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("FreeBuds 5i"), true);
    const BluetoothEnvironment environment = BlueZEnvironment::make(startedModel());
    const auto link = environment.link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(link.has_value());
    EXPECT_FALSE(link->isConnected());

    setProperty(budsPath, deviceInterface, QStringLiteral("Connected"), true);
    EXPECT_TRUE(runEventsUntil([&] { return link->isConnected(); }));
    setProperty(budsPath, deviceInterface, QStringLiteral("Alias"), QStringLiteral("Renamed"));
    setProperty(budsPath, deviceInterface, QStringLiteral("Connected"), false);
    EXPECT_TRUE(runEventsUntil([&] { return !link->isConnected(); }));
    EXPECT_EQ(link->name, QStringLiteral("FreeBuds 5i"));
    EXPECT_EQ(environment.link(QStringLiteral("AA:BB:CC:DD:EE:FF"))->name,
              QStringLiteral("Renamed"));
    EXPECT_NE(link->makeTransport(), nullptr);
}

TEST_F(BlueZEnvironmentTest, ConnectReturnsAtOnceAndReportsTheOutcomeLater) {
    addAdapter(QStringLiteral("hci0"));
    addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("FreeBuds 5i"), true);
    replaceConnect(budsPath, QStringLiteral("self.UpdateProperties('org.bluez.Device1', "
                                            "{'Connected': dbus.Boolean(True, variant_level=1)})"));
    const auto model = startedModel();

    std::optional<std::optional<QString>> outcome;
    const auto report = [&](std::optional<BlueZModel::Refusal> refusal) {
        outcome = refusal ? std::optional(refusal->name) : std::nullopt;
    };
    model->connectDevice(budsPath, report);
    EXPECT_FALSE(outcome.has_value()); // the answer needs the event loop
    ASSERT_TRUE(runEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_TRUE(runEventsUntil([&] { return model->device(budsPath)->connected; }));

    replaceConnect(budsPath, QStringLiteral("raise dbus.exceptions.DBusException('Page "
                                            "Timeout', name='org.bluez.Error.Failed')"));
    outcome.reset();
    model->connectDevice(budsPath, report);
    ASSERT_TRUE(runEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, QStringLiteral("org.bluez.Error.Failed"));

    // The link hands on BlueZ's own terms, which read as words for the user.
    const auto reporting = BlueZEnvironment::make(model).link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(reporting.has_value());
    std::optional<std::optional<ConnectRefusal>> refused;
    reporting->connectReporting([&](std::optional<ConnectRefusal> refusal) { refused = refusal; });
    ASSERT_TRUE(runEventsUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(*refused, (ConnectRefusal{QStringLiteral("org.bluez.Error.Failed"),
                                        QStringLiteral("Page Timeout")}));
    EXPECT_EQ((*refused)->kind(), ConnectRefusal::Kind::noAnswer);

    // The link's connect returns at once; the connection shows in isConnected later.
    setProperty(budsPath, deviceInterface, QStringLiteral("Connected"), false);
    replaceConnect(budsPath, QStringLiteral("self.UpdateProperties('org.bluez.Device1', "
                                            "{'Connected': dbus.Boolean(True, variant_level=1)})"));
    const auto link = BlueZEnvironment::make(model).link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(link.has_value());
    ASSERT_TRUE(runEventsUntil([&] { return !link->isConnected(); }));
    link->connect();
    EXPECT_TRUE(runEventsUntil([&] { return link->isConnected(); }));
}

TEST_F(BlueZEnvironmentTest, RadioAndAddressComeFromTheDefaultAdapter) {
    const auto model = startedModel();
    const BluetoothEnvironment environment = BlueZEnvironment::make(model);
    EXPECT_EQ(environment.access(),
              (BluetoothAccess{BluetoothAuthorization::allowed, false, BluetoothStack::noAdapter}));
    EXPECT_EQ(BluetoothAccess::problem(environment.access()), BluetoothProblem::noAdapter);
    EXPECT_EQ(environment.hostAddress(), std::nullopt);

    addAdapter(QStringLiteral("a1")); // sorts before hci0 and is not preferred
    addAdapter(QStringLiteral("hci0"));
    EXPECT_TRUE(runEventsUntil([&] { return model->adapters().size() == 2; }));
    EXPECT_EQ(environment.access(), (BluetoothAccess{BluetoothAuthorization::allowed, true}));
    EXPECT_EQ(environment.hostAddress(), QStringLiteral("00:01:02:03:04:05"));

    setProperty(QStringLiteral("/org/bluez/hci0"), QStringLiteral("org.bluez.Adapter1"),
                QStringLiteral("Powered"), false);
    EXPECT_TRUE(runEventsUntil([&] { return !environment.access().radioOn; }));
    EXPECT_EQ(environment.access(), (BluetoothAccess{BluetoothAuthorization::allowed, false}));
    EXPECT_EQ(BluetoothAccess::problem(environment.access()), BluetoothProblem::radioOff);

    // Without hci0 the first adapter is the default.
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("RemoveAdapter"),
             {QStringLiteral("hci0")});
    EXPECT_TRUE(runEventsUntil([&] { return model->adapters().size() == 1; }));
    EXPECT_EQ(environment.hostAddress(), QStringLiteral("01:02:03:04:05:06"));
    EXPECT_EQ(environment.access(), (BluetoothAccess{BluetoothAuthorization::allowed, true}));
}

TEST_F(BlueZEnvironmentTest, SystemBusDefaultsReachTheSameDaemon) {
    addAdapter(QStringLiteral("hci0"));
    const BluetoothEnvironment environment = BlueZEnvironment::real();
    EXPECT_TRUE(runEventsUntil([&] { return environment.hostAddress().has_value(); }));
    EXPECT_EQ(environment.hostAddress(), QStringLiteral("00:01:02:03:04:05"));
    EXPECT_EQ(environment.access(), (BluetoothAccess{BluetoothAuthorization::allowed, true}));
}

TEST_F(BlueZEnvironmentTest, BeforeTheFirstAnswerNothingIsAProblem) {
    BlueZModel model(bus->connect());
    model.start();
    ASSERT_EQ(model.state(), BlueZModel::State::reading); // the read needs the event loop
    EXPECT_EQ(BluetoothAccess::problem(BlueZEnvironment::access(model)), std::nullopt);
}

TEST_F(BlueZEnvironmentTest, WithoutBlueZTheServiceIsNotRunning) {
    PrivateBus empty;
    ASSERT_EQ(empty.start(), QString());
    for (QDBusConnection other :
         {empty.connect(), QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                         QStringLiteral("tavelin-test-nowhere"))}) {
        const auto model = std::make_shared<BlueZModel>(other);
        model->start();
        EXPECT_TRUE(
            runEventsUntil([&] { return model->state() == BlueZModel::State::unavailable; }));
        const BluetoothEnvironment environment = BlueZEnvironment::make(model);
        EXPECT_TRUE(environment.pairedDevices().empty());
        EXPECT_FALSE(environment.link(QStringLiteral("AA:BB:CC:DD:EE:FF")).has_value());
        EXPECT_EQ(BluetoothAccess::problem(environment.access()),
                  BluetoothProblem::serviceNotRunning);
        EXPECT_EQ(environment.hostAddress(), std::nullopt);

        std::optional<std::optional<QString>> outcome;
        model->connectDevice(budsPath, [&](std::optional<BlueZModel::Refusal> refusal) {
            outcome = refusal ? std::optional(refusal->name) : std::nullopt;
        });
        ASSERT_TRUE(runEventsUntil([&] { return outcome.has_value(); }));
        EXPECT_TRUE(outcome->has_value());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tavelin-test-nowhere"));
}

TEST_F(BlueZEnvironmentTest, BlueZLeavingEmptiesTheModelAndItsReturnReadsAgain) {
    PrivateBus own;
    ASSERT_EQ(own.start(), QString());
    auto blueZ = std::make_unique<BlueZMock>();
    ASSERT_EQ(blueZ->start(own.address()), QString());
    const QDBusConnection control = own.connect();
    const auto add = [&] {
        const QDBusMessage reply =
            callBlueZ(control, QStringLiteral("/"), mockInterface, QStringLiteral("AddAdapter"),
                      {QStringLiteral("hci0"), QStringLiteral("This computer")});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    };
    add();
    const auto model = startedModel(own.connect());
    const BluetoothEnvironment environment = BlueZEnvironment::make(model);
    ASSERT_EQ(BluetoothAccess::problem(environment.access()), std::nullopt);

    blueZ.reset();
    EXPECT_TRUE(runEventsUntil([&] { return model->state() == BlueZModel::State::unavailable; }));
    EXPECT_TRUE(model->adapters().empty());
    EXPECT_EQ(BluetoothAccess::problem(environment.access()), BluetoothProblem::serviceNotRunning);

    blueZ = std::make_unique<BlueZMock>();
    ASSERT_EQ(blueZ->start(own.address()), QString());
    add();
    EXPECT_TRUE(runEventsUntil([&] { return environment.hostAddress().has_value(); }));
    EXPECT_EQ(BluetoothAccess::problem(environment.access()), std::nullopt);
}

TEST_F(BlueZEnvironmentTest, ABusThatRefusesUsReadsAsDenied) {
    PrivateBus strict;
    ASSERT_EQ(strict.start(QStringLiteral(
                  R"(<policy context="mandatory"><deny send_destination="org.bluez"/></policy>)")),
              QString());
    BlueZMock refusing;
    ASSERT_EQ(refusing.start(strict.address()), QString());

    const auto model = startedModel(strict.connect());
    const BluetoothEnvironment environment = BlueZEnvironment::make(model);
    const BluetoothAccess access = environment.access();
    EXPECT_EQ(access, (BluetoothAccess{BluetoothAuthorization::denied, false}));
    EXPECT_EQ(BluetoothAccess::problem(access), BluetoothProblem::permissionDenied);
    EXPECT_TRUE(environment.pairedDevices().empty());
}

TEST_F(BlueZEnvironmentTest, APausedDaemonNeitherStopsTheEventLoopNorChangesTheState) {
    addAdapter(QStringLiteral("hci0"));
    addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("FreeBuds 5i"), true);
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), QStringLiteral("AA:BB:CC:DD:EE:FF")});
    const auto model = startedModel();
    const BluetoothEnvironment environment = BlueZEnvironment::make(model);
    const auto link = environment.link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(link.has_value());
    ASSERT_TRUE(link->isConnected());
    const BluetoothAccess access = environment.access();
    const std::vector<PairedDevice> paired = environment.pairedDevices();
    const std::optional<QString> host = environment.hostAddress();

    const auto pid = static_cast<pid_t>(mock->processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};

    // Made while the daemon sleeps: the rename waits in its queue, and so does a connect.
    setPropertyLater(budsPath, deviceInterface, QStringLiteral("Alias"),
                     QStringLiteral("Renamed while paused"));
    link->connect();

    // The program's reads on a timer of the main thread, as the connection machine makes
    // them: each firing must come on time and find the state as it was.
    constexpr int intervalMs = 100;
    QElapsedTimer sinceLast;
    qint64 latestMs = 0;
    int firings = 0;
    int changes = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        latestMs = std::max(latestMs, sinceLast.restart() - intervalMs);
        ++firings;
        const auto now = environment.link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        if (environment.access() != access || environment.pairedDevices() != paired ||
            environment.hostAddress() != host || !link->isConnected() || !now ||
            now->name != link->name) {
            ++changes;
        }
    });
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    sinceLast.start();
    timer.start();
    loop.exec();
    timer.stop();

    // A daemon that holds the main thread holds it for its call's time-out (25 s); a busy
    // machine delays a timer by far less than the bound.
    EXPECT_GE(firings, 10);
    EXPECT_LE(latestMs, stallBoundMs) << "the main thread waited";
    EXPECT_EQ(changes, 0);

    ::kill(pid, SIGCONT);
    EXPECT_TRUE(runEventsUntil([&] {
        const auto now = environment.link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        return now && now->name == QStringLiteral("Renamed while paused");
    }));
    EXPECT_TRUE(link->isConnected());
}

TEST_F(BlueZEnvironmentTest, AClientOnAPausedDaemonKeepsItsChannelAndWhatItShows) {
    using namespace std::chrono_literals;
    addAdapter(QStringLiteral("hci0"));
    addDevice(ClientHarness::address, QStringLiteral("HUAWEI FreeBuds Pro 3"), true);
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), ClientHarness::address});
    const auto model = startedModel();

    ClientHarness h;
    FreeBudsClient& client = h.make(withEmulatedEarbuds(model, h));
    client.start();
    h.clock.advance(3s);
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);
    ASSERT_EQ(client.bluetoothProblem(), std::nullopt);
    const auto candidates = client.candidates();

    const auto pid = static_cast<pid_t>(mock->processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    setPropertyLater(QStringLiteral("/org/bluez/hci0"), QStringLiteral("org.bluez.Adapter1"),
                     QStringLiteral("Powered"), false);

    // The client's time runs with the event loop's: every tick, wear poll and answer of the
    // earbuds happens on the main thread while the daemon sleeps.
    constexpr int intervalMs = 100;
    QElapsedTimer sinceLast;
    qint64 latestMs = 0;
    int changes = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        latestMs = std::max(latestMs, sinceLast.restart() - intervalMs);
        h.clock.advance(std::chrono::milliseconds(intervalMs));
        if (client.status() != FreeBudsClient::Status::connected || !h.earbuds.isOpen() ||
            client.bluetoothProblem() || client.candidates() != candidates) {
            ++changes;
        }
    });
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    sinceLast.start();
    timer.start();
    loop.exec();
    timer.stop();
    EXPECT_LE(latestMs, stallBoundMs) << "the main thread waited";
    EXPECT_EQ(changes, 0);

    // Awake again, the daemon's news reach the client at its next step.
    ::kill(pid, SIGCONT);
    EXPECT_TRUE(runEventsUntil([&] { return !model->defaultAdapter()->powered; }));
    h.clock.advance(2s);
    EXPECT_EQ(client.bluetoothProblem(), BluetoothProblem::radioOff);
}

TEST_F(BlueZEnvironmentTest, RealTransportWithoutARadioEndsItsOpenWithAnError) {
    addAdapter(QStringLiteral("hci0"));
    addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("FreeBuds 5i"), true);
    const auto link =
        BlueZEnvironment::make(startedModel()).link(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(link.has_value());
    const std::shared_ptr<ControlTransport> transport = link->makeTransport();

    // The service query finds nothing without a radio, so channel 1 is tried, and the socket
    // cannot reach a device that is not there.
    std::optional<std::optional<TransportError>> outcome;
    transport->open(0, [&](std::optional<TransportError> error) { outcome = error; });
    ASSERT_TRUE(runEventsUntil([&] { return outcome.has_value(); }, 30000));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->kind(), TransportError::Kind::openFailed);

    const int probe = ::socket(AF_BLUETOOTH, SOCK_STREAM, 3);
    if (probe < 0) {
        EXPECT_EQ(**outcome, TransportError::openFailed(errno)) << (*outcome)->name().toStdString();
    } else {
        ::close(probe);
    }
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen());
    transport->close();
}

TEST_F(BlueZEnvironmentTest, ServiceQueryWithoutAnAdapterOrARadioStillAnswers) {
    addAdapter(QStringLiteral("hci0"));
    const auto model = startedModel();
    const QBluetoothAddress buds(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    const auto query = [&](LinuxRFCOMMPlatform::LocalAdapter adapter) {
        LinuxRFCOMMPlatform platform(buds, std::move(adapter));
        std::optional<std::vector<RFCOMMService>> services;
        platform.queryServices([&](std::vector<RFCOMMService> found) { services = found; });
        EXPECT_TRUE(runEventsUntil([&] { return services.has_value(); }, 30000));
        return services.value_or(std::vector<RFCOMMService>{{QStringLiteral("none"), 1}});
    };
    // No adapter switched on: nothing to ask through.
    EXPECT_TRUE(query([] { return std::nullopt; }).empty());
    // Through the mock's adapter, whose address no radio here has: the helper cannot reach
    // the device.
    EXPECT_TRUE(
        query([] { return QBluetoothAddress(QStringLiteral("00:01:02:03:04:05")); }).empty());

    // A query dropped while it runs never answers.
    bool answered = false;
    {
        LinuxRFCOMMPlatform platform(
            buds, [] { return QBluetoothAddress(QStringLiteral("00:01:02:03:04:05")); });
        platform.queryServices([&](std::vector<RFCOMMService>) { answered = true; });
    }
    runEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(answered);
}

TEST_F(BlueZEnvironmentTest, ChannelOpensOnAPausedDaemonNeverHoldTheMainThread) {
    using namespace std::chrono_literals;
    // Connected earbuds, so that the client opens their channel with the real transport:
    // the service query (whose helper the earbuds keep waiting) and the socket.
    addAdapter(QStringLiteral("hci0"));
    addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("HUAWEI FreeBuds Pro 3"), true);
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), QStringLiteral("AA:BB:CC:DD:EE:FF")});
    const auto model = startedModel();
    // Earbuds that never answer the service query: its helper runs until it is stopped.
    const SDPHelperStandIn silent("exec sleep 60", 1s);
    ASSERT_TRUE(silent.ready());
    ClientHarness h;
    FreeBudsClient& client = h.make(BlueZEnvironment::make(model, silent.query()));

    const PausedProcess paused(static_cast<pid_t>(mock->processId()));
    ASSERT_TRUE(paused.paused);
    QElapsedTimer starting;
    starting.start();
    client.start(); // opens the channel: the query starts here
    EXPECT_LE(starting.elapsed(), stallBoundMs) << "the main thread waited for the query";
    EXPECT_EQ(client.deviceName(), QStringLiteral("HUAWEI FreeBuds Pro 3"));

    // The client's time runs with the event loop's, so that it opens again after each
    // failure: several opens while the daemon sleeps.
    const qint64 latestMs = latestTimerDelay(
        6000, [&](int stepMs) { h.clock.advance(std::chrono::milliseconds(stepMs)); });
    EXPECT_LE(latestMs, stallBoundMs) << "the main thread waited for the daemon";
    // Every open ends as the machine knows it ends: here without a radio, as a failed open.
    if (!kernelHasBluetooth()) {
        EXPECT_TRUE(client.lastError().has_value());
    }
    EXPECT_NE(client.status(), FreeBudsClient::Status::noDevice);

    // Quitting during an open returns at once too.
    client.retryNow();
    QElapsedTimer quit;
    quit.start();
    client.shutdown();
    settleEvents();
    EXPECT_LE(quit.elapsed(), stallBoundMs);
}

TEST_F(BlueZEnvironmentTest, TheClientTakesBlueZsAnswersAsTheyCome) {
    using namespace std::chrono_literals;
    addAdapter(QStringLiteral("hci0"));
    addDevice(ClientHarness::address, QStringLiteral("HUAWEI FreeBuds Pro 3"), true);
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), ClientHarness::address});

    // A model that has not been answered yet, as at the program's start.
    auto model = std::make_shared<BlueZModel>(bus->connect());
    model->start();
    ClientHarness h;
    FreeBudsClient& client = h.make(withEmulatedEarbuds(model, h));
    client.start();
    ASSERT_EQ(client.status(), FreeBudsClient::Status::noDevice);

    // From here the client's clock stands still: no tick and no age of a kept list moves
    // it, only BlueZ's messages. Its first answer brings the earbuds, which are connected.
    EXPECT_TRUE(runEventsUntil([&] { return client.candidates().size() == 1; }));
    EXPECT_TRUE(
        runEventsUntil([&] { return client.status() != FreeBudsClient::Status::noDevice; }));
    EXPECT_NE(client.status(), FreeBudsClient::Status::disconnected);

    // Earbuds paired while the program runs show at once.
    addDevice(QStringLiteral("AA:BB:CC:DD:EE:02"), QStringLiteral("FreeBuds 5i"), true);
    EXPECT_TRUE(runEventsUntil([&] { return client.candidates().size() == 2; }));

    // So do a disconnection and a connection.
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("DisconnectDevice"),
             {QStringLiteral("hci0"), ClientHarness::address});
    EXPECT_TRUE(
        runEventsUntil([&] { return client.status() == FreeBudsClient::Status::disconnected; }));
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), ClientHarness::address});
    EXPECT_TRUE(
        runEventsUntil([&] { return client.status() != FreeBudsClient::Status::disconnected; }));
}

TEST_F(BlueZEnvironmentTest, AConnectAskedAtStartWaitsForBlueZAndTheEarbudsToAppear) {
    PrivateBus own;
    ASSERT_EQ(own.start(), QString());
    const auto model = std::make_shared<BlueZModel>(own.connect());
    model->start();
    ClientHarness h;
    FreeBudsClient& client = h.make(BlueZEnvironment::make(model));
    client.start();
    client.connectWhenReady();
    EXPECT_TRUE(runEventsUntil([&] { return model->state() == BlueZModel::State::unavailable; }));

    // BlueZ starts after the program, at first without the earbuds: nothing to connect yet.
    BlueZMock late;
    ASSERT_EQ(late.start(own.address()), QString());
    const QDBusConnection control = own.connect();
    const auto call = [&](const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments) {
        const QDBusMessage reply = callBlueZ(control, path, interface, method, arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
    };
    call(QStringLiteral("/"), mockInterface, QStringLiteral("AddAdapter"),
         {QStringLiteral("hci0"), QStringLiteral("This computer")});
    EXPECT_TRUE(runEventsUntil([&] { return model->defaultAdapter() != nullptr; }));
    call(QStringLiteral("/"), mockInterface, QStringLiteral("AddDevice"),
         {QStringLiteral("hci0"), QStringLiteral("AA:BB:CC:DD:EE:FF"),
          QStringLiteral("HUAWEI FreeBuds Pro 3")});
    // A connect that leaves the earbuds disconnected, so that nothing but the start's own
    // rule keeps the program from asking again.
    call(
        budsPath, genericMock, QStringLiteral("AddMethod"),
        {deviceInterface, QStringLiteral("Connect"), QString(), QString(), QStringLiteral("pass")});
    runEventsUntil([] { return false; }, 300);
    EXPECT_EQ(connectCalls(control, budsPath), 0);

    // Paired, they are the earbuds to connect.
    call(QStringLiteral("/"), mockInterface, QStringLiteral("PairDevice"),
         {QStringLiteral("hci0"), QStringLiteral("AA:BB:CC:DD:EE:FF"), 0x240404});
    EXPECT_TRUE(runEventsUntil([&] { return connectCalls(control, budsPath) >= 1; }, 10000));

    // Once per start: the radio switched off and on again, and the client's own steps, ask
    // nothing more.
    for (const bool on : {false, true}) {
        call(QStringLiteral("/org/bluez/hci0"), genericMock, QStringLiteral("UpdateProperties"),
             {QStringLiteral("org.bluez.Adapter1"), QVariantMap{{QStringLiteral("Powered"), on}}});
        EXPECT_TRUE(runEventsUntil([&] { return model->defaultAdapter()->powered == on; }));
    }
    h.clock.advance(std::chrono::seconds(6));
    runEventsUntil([] { return false; }, 500);
    EXPECT_EQ(connectCalls(control, budsPath), 1);
}

TEST_F(BlueZEnvironmentTest, AConnectAskedAtStartWaitsForTheRadio) {
    addAdapter(QStringLiteral("hci0"));
    setPowered(false);
    addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("HUAWEI FreeBuds Pro 3"), true);
    replaceConnect(budsPath, QStringLiteral("pass"));
    const auto model = startedModel();
    ClientHarness h;
    FreeBudsClient& client = h.make(BlueZEnvironment::make(model));
    client.start();
    client.connectWhenReady();

    // BlueZ refuses a connect while the radio is off: none is sent, however long it stays
    // off.
    h.clock.advance(std::chrono::seconds(6));
    runEventsUntil([] { return false; }, 500);
    EXPECT_EQ(client.bluetoothProblem(), BluetoothProblem::radioOff);
    EXPECT_EQ(connectCalls(connection, budsPath), 0);

    // Switched on, the earbuds are asked for, once.
    setPowered(true);
    EXPECT_TRUE(runEventsUntil([&] { return connectCalls(connection, budsPath) >= 1; }, 10000));
    setPowered(false);
    setPowered(true);
    EXPECT_TRUE(runEventsUntil([&] { return model->defaultAdapter()->powered; }));
    h.clock.advance(std::chrono::seconds(6));
    runEventsUntil([] { return false; }, 500);
    EXPECT_EQ(connectCalls(connection, budsPath), 1);
}

TEST_F(BlueZEnvironmentTest, AConnectAskedAtStartIsNotSentToConnectedEarbuds) {
    addAdapter(QStringLiteral("hci0"));
    addDevice(ClientHarness::address, QStringLiteral("HUAWEI FreeBuds Pro 3"), true);
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), ClientHarness::address});
    const QString path = QStringLiteral("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_01");
    const auto model = startedModel();
    ClientHarness h;
    FreeBudsClient& client = h.make(withEmulatedEarbuds(model, h));
    client.start();
    client.connectWhenReady();

    // The start's ask is used up by earbuds that are connected already: a later
    // disconnection is the user's to mend, not a reason to connect.
    mockCall(QStringLiteral("/"), mockInterface, QStringLiteral("DisconnectDevice"),
             {QStringLiteral("hci0"), ClientHarness::address});
    EXPECT_TRUE(
        runEventsUntil([&] { return client.status() == FreeBudsClient::Status::disconnected; }));
    h.clock.advance(std::chrono::seconds(6));
    runEventsUntil([] { return false; }, 300);
    EXPECT_EQ(connectCalls(connection, path), 0);
}
