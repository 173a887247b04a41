#include "QuorvexTest.h"
#include "sensor/BrokerSettings.h"
#include "sensor/SensorMessages.h"
#include "sensor/SensorOptions.h"
#include "sensor/SweepMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <limits>

using Mutation = std::function<void(QByteArray &)>;
Q_DECLARE_METATYPE(Mutation)

namespace {

// Little-endian, byte by byte, as the manual page lays the message out.
void put(QByteArray &out, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}
void set(QByteArray &out, int at, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A sweeps message laid out from the manual page: `count` sweeps of the 2.4 GHz band whose
// values count up from -100 (sweep i's by i more), time stamps 1000 ms apart.
QByteArray handMade(quint64 first, int count, int steps = 501, quint32 fstart = 2400000000u,
                    quint32 fstep = 200000u)
{
    QByteArray bytes("QVS1");
    put(bytes, fstart, 4);
    put(bytes, fstep, 4);
    put(bytes, quint64(steps), 2);
    put(bytes, quint64(count), 2);
    put(bytes, first, 8);
    for (int i = 0; i < count; ++i) {
        put(bytes, quint64(1773489600000LL + 1000 * i), 8);
        for (int s = 0; s < steps; ++s)
            bytes.append(char(-100 + (s + i) % 70));
    }
    return bytes;
}

} // namespace

// What a sensor reads and writes besides its analyzer: the sweeps message and the JSON
// messages of its topics, the broker's address and its command line.
class TestSensorFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sweepsMessageLayout_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<quint64>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("2400, two sweeps, a large number")
            << 2400 << quint64(0x0102030405060708ULL) << 2;
        QTest::newRow("900, one sweep, number 0") << 900 << quint64(0) << 1;
        QTest::newRow("2400, 200 sweeps") << 2400 << quint64(77) << 200;
    }

    void sweepsMessageLayout()
    {
        QFETCH(int, band);
        QFETCH(quint64, first);
        QFETCH(int, count);
        const bool is900 = band == 900;
        const QByteArray bytes
            = handMade(first, count, is900 ? 252 : 501, is900 ? 902000000u : 2400000000u,
                       is900 ? 103250u : 200000u);

        SweepBatch batch;
        QCOMPARE(SweepMessage::decode(bytes, &batch), QString());
        QCOMPARE(batch.band.mhz, band);
        QCOMPARE(batch.firstSeq, first);
        QCOMPARE(batch.count(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(batch.timestamps.at(i), 1773489600000LL + 1000 * i);
            QCOMPARE(int(batch.sweep(i)[0]), -100 + i % 70);
            QCOMPARE(int(batch.sweep(i)[batch.band.steps - 1]),
                     -100 + (batch.band.steps - 1 + i) % 70);
        }
        // Encoding gives the very bytes back.
        QCOMPARE(SweepMessage::encode(batch), bytes);
    }

    void sweepsMessageRejects_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QString>("why");
        QTest::newRow("header cut") << Mutation([](QByteArray &b) { b.truncate(23); }) << "too few";
        QTest::newRow("other magic") << Mutation([](QByteArray &b) { b[3] = '2'; }) << "QVS1";
        QTest::newRow("a byte short") << Mutation([](QByteArray &b) { b.chop(1); }) << "long";
        QTest::newRow("a byte more") << Mutation([](QByteArray &b) { b.append('\0'); }) << "long";
        QTest::newRow("count too high")
            << Mutation([](QByteArray &b) { set(b, 14, 3, 2); }) << "long";
        QTest::newRow("count 0") << Mutation([](QByteArray &b) {
            set(b, 14, 0, 2);
            b.truncate(24);
        }) << "no sweep";
        QTest::newRow("no such band: start")
            << Mutation([](QByteArray &b) { set(b, 4, 2400000001u, 4); }) << "band";
        QTest::newRow("no such band: step")
            << Mutation([](QByteArray &b) { set(b, 8, 100000u, 4); }) << "band";
        QTest::newRow("no such band: steps")
            << Mutation([](QByteArray &b) { b = handMade(0, 2, 500); }) << "band";
        QTest::newRow("900 grid with 501 steps")
            << Mutation([](QByteArray &b) { b = handMade(0, 2, 501, 902000000u, 103250u); })
            << "band";
        QTest::newRow("numbers past the largest")
            << Mutation([](QByteArray &b) { set(b, 16, std::numeric_limits<quint64>::max(), 8); })
            << "largest";
        QTest::newRow("time before 1970")
            << Mutation([](QByteArray &b) { set(b, 24 + 509, quint64(-5), 8); }) << "time stamp";
    }

    void sweepsMessageRejects()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QString, why);
        QByteArray bytes = handMade(5, 2);
        mutate(bytes);
        SweepBatch batch;
        batch.firstSeq = 99;
        const QString error = SweepMessage::decode(bytes, &batch);
        QVERIFY2(error.contains(why), qPrintable(error));
        QVERIFY(batch.isEmpty() && batch.firstSeq == 0 && !batch.band.isValid());
    }

    void stateMessage()
    {
        SensorStatus status;
        status.id = QStringLiteral("north-1");
        status.name = QStringLiteral("North stand \u00e9");
        status.state = QLatin1String(SensorStatus::k_scanning);
        status.band = 900;
        status.fstartHz = 902000000;
        status.fstepHz = 103250;
        status.steps = 252;
        status.seq = 123456789012LL;
        status.timeMs = 1773489600123LL;
        status.backlog = 42;
        status.program = QStringLiteral("quorvex-sensor 1.2");
        status.firstSeq = 7;
        status.storage = QLatin1String(SensorStatus::k_storageOk);
        const QByteArray json = status.toJson();
        // The members as the manual page names them, read by the framework's JSON alone.
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QCOMPARE(object.value("id").toString(), QStringLiteral("north-1"));
        QCOMPARE(object.value("name").toString(), QStringLiteral("North stand \u00e9"));
        QCOMPARE(object.value("state").toString(), QStringLiteral("scanning"));
        QCOMPARE(object.value("band").toInt(), 900);
        QCOMPARE(object.value("fstart_hz").toDouble(), 902000000.0);
        QCOMPARE(object.value("fstep_hz").toDouble(), 103250.0);
        QCOMPARE(object.value("steps").toInt(), 252);
        QCOMPARE(object.value("seq").toDouble(), 123456789012.0);
        QCOMPARE(object.value("time_ms").toDouble(), 1773489600123.0);
        QCOMPARE(object.value("backlog").toDouble(), 42.0);
        QCOMPARE(object.value("program").toString(), QStringLiteral("quorvex-sensor 1.2"));
        QCOMPARE(object.value("first_seq").toDouble(), 7.0);
        QCOMPARE(object.value("storage").toString(), QStringLiteral("ok"));

        SensorStatus read;
        QString error;
        QVERIFY(SensorStatus::fromJson(json, &read, &error));
        QCOMPARE(read.toJson(), json);
        // The last will has the id and the state only.
        QVERIFY(SensorStatus::fromJson(SensorStatus::offline("north-1"), &read, &error));
        QCOMPARE(QJsonDocument::fromJson(SensorStatus::offline("north-1")).object().keys(),
                 (QStringList{"id", "state"}));
        QCOMPARE(read.state, QStringLiteral("offline"));
        QCOMPARE(read.seq, qint64(-1));
        QVERIFY(!SensorStatus::fromJson("{\"id\": 3, \"state\": \"scanning\"}", &read, &error));
        QVERIFY(!SensorStatus::fromJson("scanning", &read, &error));
    }

    void controlCommands_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("problem"); // empty: a command
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("replay"); // "from to topic"
        QTest::newRow("band 900") << QByteArray(R"({"band": 900})") << "" << 900 << "";
        QTest::newRow("band 2400") << QByteArray(R"({"band":2400})") << "" << 2400 << "";
        QTest::newRow("replay") << QByteArray(
            R"({"replay": {"from_seq": 0, "to_seq": 9007199254740992, "reply": "quorvex/v1/n/replay/me"}})")
                                << "" << 0 << "0 9007199254740992 quorvex/v1/n/replay/me";
        QTest::newRow("both") << QByteArray(
            R"({"band": 900, "replay": {"from_seq": 5, "to_seq": 5, "reply": "r"}})")
                              << "" << 900 << "5 5 r";
        QTest::newRow("not JSON") << QByteArray("band 900") << "not JSON" << 0 << "";
        QTest::newRow("binary") << QByteArray("\x00\xff\x10", 3) << "not JSON" << 0 << "";
        QTest::newRow("an array") << QByteArray("[900]") << "not a JSON object" << 0 << "";
        QTest::newRow("empty object") << QByteArray("{}") << "no command" << 0 << "";
        QTest::newRow("unknown command")
            << QByteArray(R"({"band": 900, "reboot": true})") << "reboot" << 0 << "";
        QTest::newRow("no such band") << QByteArray(R"({"band": 5000})") << "band" << 0 << "";
        QTest::newRow("band as text") << QByteArray(R"({"band": "900"})") << "band" << 0 << "";
        QTest::newRow("replay not an object")
            << QByteArray(R"({"replay": [1, 2]})") << "object" << 0 << "";
        QTest::newRow("from above to")
            << QByteArray(R"({"replay": {"from_seq": 9, "to_seq": 8, "reply": "r"}})") << "above"
            << 0 << "";
        QTest::newRow("negative") << QByteArray(
            R"({"replay": {"from_seq": -1, "to_seq": 8, "reply": "r"}})")
                                  << "whole" << 0 << "";
        QTest::newRow("fraction") << QByteArray(
            R"({"replay": {"from_seq": 1.5, "to_seq": 8, "reply": "r"}})")
                                  << "whole" << 0 << "";
        QTest::newRow("beyond 2^53")
            << QByteArray(R"({"replay": {"from_seq": 1, "to_seq": 1e17, "reply": "r"}})") << "whole"
            << 0 << "";
        QTest::newRow("missing to")
            << QByteArray(R"({"replay": {"from_seq": 1, "reply": "r"}})") << "whole" << 0 << "";
        QTest::newRow("wildcard reply")
            << QByteArray(R"({"replay": {"from_seq": 1, "to_seq": 2, "reply": "a/+/b"}})")
            << "reply" << 0 << "";
        QTest::newRow("no reply") << QByteArray(R"({"replay": {"from_seq": 1, "to_seq": 2}})")
                                  << "reply" << 0 << "";
    }

    void controlCommands()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, problem);
        QFETCH(int, band);
        QFETCH(QString, replay);
        SensorControl command;
        const QString found = SensorControl::parse(payload, &command);
        if (!problem.isEmpty()) {
            QVERIFY2(found.contains(problem), qPrintable(found));
            QVERIFY(command.band == 0 && !command.replay);
            return;
        }
        QCOMPARE(found, QString());
        QCOMPARE(command.band, band);
        QCOMPARE(command.replay, !replay.isEmpty());
        if (!replay.isEmpty())
            QCOMPARE(QStringLiteral("%1 %2 %3")
                         .arg(command.fromSeq)
                         .arg(command.toSeq)
                         .arg(command.replyTopic),
                     replay);
        // What a viewer sends reads back the same.
        SensorControl again;
        if (band != 0 && !command.replay) {
            QCOMPARE(SensorControl::parse(SensorControl::bandCommand(band), &again), QString());
            QCOMPARE(again.band, band);
        }
        if (command.replay) {
            QCOMPARE(SensorControl::parse(SensorControl::replayCommand(
                                              command.fromSeq, command.toSeq, command.replyTopic),
                                          &again),
                     QString());
            QCOMPARE(again.toSeq, command.toSeq);
        }
    }

    void sensorIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "north" << true;
        QTest::newRow("digits and dash") << "tower-3" << true;
        QTest::newRow("32 characters") << QString(32, QLatin1Char('a')) << true;
        QTest::newRow("33 characters") << QString(33, QLatin1Char('a')) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("all is everyone's") << "all" << false;
        QTest::newRow("wildcard") << "nor+th" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("dot") << "pi.local" << false;
        QTest::newRow("underscore") << "a_b" << false;
        QTest::newRow("accent") << "caf\u00e9" << false;
    }

    void sensorIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(SensorTopics::isValidId(id), valid);
    }

    void brokerAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("plain") << "mqtt://broker.venue.lan"
                               << "mqtt://broker.venue.lan:1883";
        QTest::newRow("tls") << "mqtts://broker.venue.lan"
                             << "mqtts://broker.venue.lan:8883";
        QTest::newRow("port") << "mqtt://10.0.0.2:18830"
                              << "mqtt://10.0.0.2:18830";
        QTest::newRow("ipv6") << "mqtts://[::1]:9883"
                              << "mqtts://[::1]:9883";
        QTest::newRow("trailing slash") << "mqtt://host/"
                                        << "mqtt://host:1883";
        QTest::newRow("password in it") << "mqtt://north:secret@host"
                                        << "";
        QTest::newRow("other scheme") << "http://host"
                                      << "";
        QTest::newRow("no host") << "mqtt://"
                                 << "";
        QTest::newRow("path") << "mqtt://host/quorvex"
                              << "";
        QTest::newRow("port 0") << "mqtt://host:0"
                                << "";
        QTest::newRow("no scheme") << "host:1883"
                                   << "";
    }

    void brokerAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        BrokerSettings settings;
        QString error;
        const bool ok = BrokerSettings::parseUrl(url, &settings, &error);
        QCOMPARE(ok, !shown.isEmpty());
        if (ok)
            QCOMPARE(settings.url(), shown);
        else
            QVERIFY(!error.isEmpty());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // empty: runs
        QTest::newRow("defaults") << QStringList{"--id", "north"} << "";
        QTest::newRow("everything")
            << QStringList{"--id",         "north",    "--name",
                           "North stand",  "--band",   "900",
                           "--keep-hours", "5",        "--broker",
                           "mqtts://h",    "--cafile", "FILE",
                           "--user",       "north",    "--password-file",
                           "FILE",         "--sim",    "--seed 3 --carrier 2440,4"}
            << "";
        QTest::newRow("bad id") << QStringList{"--id", "north.stand"} << "--id";
        QTest::newRow("bad band") << QStringList{"--id", "n", "--band", "5800"} << "--band";
        QTest::newRow("keep 0 hours")
            << QStringList{"--id", "n", "--keep-hours", "0"} << "--keep-hours";
        QTest::newRow("bad broker")
            << QStringList{"--id", "n", "--broker", "tcp://h"} << "--broker";
        QTest::newRow("tls files without tls")
            << QStringList{"--id", "n", "--cafile", "FILE"} << "mqtts";
        QTest::newRow("missing ca file")
            << QStringList{"--id", "n", "--broker", "mqtts://h", "--cafile", "/nonexistent"}
            << "not a file";
        QTest::newRow("cert without key")
            << QStringList{"--id", "n", "--broker", "mqtts://h", "--cert", "FILE"} << "go together";
        QTest::newRow("password without user")
            << QStringList{"--id", "n", "--password-file", "FILE"} << "--user";
        QTest::newRow("empty password")
            << QStringList{"--id", "n", "--user", "u", "--password-file", "EMPTY"} << "empty";
        QTest::newRow("port and simulator")
            << QStringList{"--id", "n", "--port", "/dev/ttyACM0", "--simulate"} << "exclude";
        QTest::newRow("not a simulator option")
            << QStringList{"--id", "n", "--sim", "--band 900"} << "--sim";
        QTest::newRow("stray argument") << QStringList{"--id", "n", "north"} << "unexpected";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QFile file(dir.filePath("secret"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("s3cret word\nsecond line\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile empty(dir.filePath("empty"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        arguments.replaceInStrings(QRegularExpression("^FILE$"), file.fileName());
        arguments.replaceInStrings(QRegularExpression("^EMPTY$"), empty.fileName());

        SensorOptions options;
        const SensorOptions::Result result
            = options.parse(QStringList{"quorvex-sensor"} + arguments);
        if (!error.isEmpty()) {
            QCOMPARE(result, SensorOptions::Result::Error);
            QVERIFY2(options.errorText().contains(error), qPrintable(options.errorText()));
            return;
        }
        QCOMPARE(result, SensorOptions::Result::Run);
        const SensorConfig config = options.config();
        QCOMPARE(config.id, QStringLiteral("north"));
        QVERIFY(options.warnings().isEmpty());
        if (arguments.size() == 2) {
            QCOMPARE(config.name, QStringLiteral("north"));
            QCOMPARE(config.bandMhz, 2400);
            QCOMPARE(config.keepHours, 72);
            QCOMPARE(config.broker.url(), QStringLiteral("mqtt://localhost:1883"));
            QVERIFY(config.dataDir.endsWith("/Tavorin/Quorvex/sensor/north"));
            QVERIFY(!config.simulate && config.port.isEmpty());
            return;
        }
        QCOMPARE(config.name, QStringLiteral("North stand"));
        QCOMPARE(config.bandMhz, 900);
        QCOMPARE(config.keepHours, 5);
        QCOMPARE(config.broker.url(), QStringLiteral("mqtts://h:8883"));
        QCOMPARE(config.broker.password, QStringLiteral("s3cret word"));
        QVERIFY(config.simulate);
        QCOMPARE(config.simulator.seed, 3u);
        QCOMPARE(config.simulator.carrierMHz, 2440.0);
        QCOMPARE(config.simulator.carrierWidthMHz, 4.0);

        // A password file others may read works, with a warning.
        file.setPermissions(file.permissions() | QFile::ReadOther);
        QCOMPARE(options.parse(QStringList{"quorvex-sensor"} + arguments),
                 SensorOptions::Result::Run);
        QCOMPARE(options.warnings().size(), 1);
    }
};

QUORVEX_TEST_GUILESS_MAIN(TestSensorFormats)
#include "tst_sensorformats.moc"
