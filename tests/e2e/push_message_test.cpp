// The real binary registers for push with a real broker and the reference server, and a message
// published while it runs reaches its log. The script waits for the message from outside, which
// no frame of the app brings about: its time-out must be real seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/mosquitto_broker.h"
#include "support/test_support.h"

namespace {

TEST(PushMessageRun, TheAppRegistersAndLogsAMessagePublishedToItsTopic) {
    sctest::MosquittoBroker broker;
    ASSERT_TRUE(broker.started()) << broker.error();
    sctest::TempDir dir;
    const std::string bin = sctest::BinaryDir();
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "content/api").ok());
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "server").ok());
    e2e::ChildProcess server;
    ASSERT_TRUE(server.Start(
        bin + "/server/spherecast-server",
        {"--content", dir / "content", "--port", "0", "--db", dir / "server/reg.sqlite3"},
        dir / "server"));
    const int port = e2e::WaitForServerPort(server, 60);
    ASSERT_GT(port, 0) << server.Stderr();
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_TRUE(engine::files::WriteText(
                    dir / "hosts.json",
                    "{\"notif_register\": \"" + base + "api/register\", \"cms_host\": \"" + base +
                        "\", \"movie_list\": \"api/movie_list\", \"push_broker\": \"" +
                        broker.address() + "\"}\n")
                    .ok());
    // A configuration from an earlier run (English, North America, single lens), so the start
    // scene registers at once instead of opening the wizard.
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "data").ok());
    ASSERT_TRUE(engine::files::WriteText(
                    dir / "data/config.json",
                    "{\"version\": 1, \"lang\": 1, \"region\": 0, \"lens\": 1, \"notifyState\": 1, "
                    "\"notifUserID\": \"\", \"notifRegisterID\": \"\", \"fcmTopics\": []}")
                    .ok());
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt",
                                         "wait-log \"Success download\" 30\n"
                                         "wait-log \"Received a new message from: news-desk\" 30\n"
                                         "quit\n")
                    .ok());
    e2e::ChildProcess app;
    ASSERT_TRUE(app.Start(
        e2e::SpherecastBinary(),
        {"--headless", "--script", dir / "script.txt", "--host-settings", dir / "hosts.json",
         "--data", dir / "data", "--cache", dir / "cache", "--log-file", dir / "log.txt"},
        dir.path()));
    // Publish once the app has registered and the broker has confirmed all three of its topics
    // (language, region and both): they are confirmed one by one, and a message published to
    // a topic before its confirmation may never come.
    auto ready = [&] {
        const std::string log = e2e::ReadFile(dir / "log.txt");
        const std::string confirmed = "push: the broker confirmed ";
        int topics = 0;
        for (size_t at = log.find(confirmed); at != std::string::npos;
             at = log.find(confirmed, at + 1)) {
            topics += std::atoi(log.c_str() + at + confirmed.size());
        }
        return log.find("Success download") != std::string::npos && topics >= 3;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready() && std::chrono::steady_clock::now() < end && app.running() && !app.Wait(0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sctest::MqttPublisher publisher(broker.port());
    ASSERT_TRUE(
        publisher.Publish("spherecast/topics/en-us", "New movie", std::string("news-desk")));
    auto status = app.Wait(60);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << e2e::ReadFile(dir / "log.txt");
    EXPECT_NE(e2e::ReadFile(dir / "log.txt").find("Received a new message from: news-desk"),
              std::string::npos);
}

}  // namespace
