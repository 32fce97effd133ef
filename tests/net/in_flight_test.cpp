// The in-flight count that headless runs pace their frames by: up while a request runs, back to
// zero once it has finished, whatever the outcome.
#include <gtest/gtest.h>

#include "net/net_test_util.h"
#include "support/test_servers.h"

namespace {

TEST(InFlightCount, FollowsRequestsUntilTheyFinish) {
    sctest::RawServer stalling([](sctest::RawConnection& c) {
        c.ReadRequestHead();
        c.Send(sctest::ResponseHead(200, {"Content-Length: 100"}) + "partial");
        c.WaitForPeerClose(10);
    });
    const int before = engine::WebRequest::InFlightCount();
    auto stalled = engine::WebRequest::Get(stalling.Url("/slow"));
    auto refused =
        engine::WebRequest::Get("http://127.0.0.1:" + std::to_string(sctest::UnusedPort()) + "/");
    stalled->Send();
    refused->Send();
    ASSERT_TRUE(sctest::WaitDone(*refused));
    EXPECT_EQ(engine::WebRequest::InFlightCount(), before + 1);
    stalled->Abort();
    ASSERT_TRUE(sctest::WaitDone(*stalled));
    EXPECT_EQ(engine::WebRequest::InFlightCount(), before);

    auto unsent = engine::WebRequest::Get(stalling.Url("/never"));
    unsent->Abort();  // aborted before it was sent: never counted
    EXPECT_EQ(engine::WebRequest::InFlightCount(), before);
}

}  // namespace
