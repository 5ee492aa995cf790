// The flash countdown: its expiry comes its lead before the deadline.
#include "window/picturebox/precisecountdown.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTest>

namespace {

TEST(PreciseCountdown, ExpiresItsLeadBeforeTheDeadline)
{
    // Judged by the order of the expiries, never by the clock, so a busy machine cannot fail it:
    // 400 ms with a lead of 100 must come after a plain 250 ms and before a plain 350 ms.
    const struct {
        const char* name;
        int milliseconds;
        int lead;
    } countdowns[] = {{"250 ms", 250, 0}, {"400 ms, 100 early", 400, 100}, {"350 ms", 350, 0}};
    QObject parent;
    std::vector<std::string> order;
    for (const auto& c : countdowns) {
        auto* countdown = new PreciseCountdown(&parent);
        countdown->setLead(std::chrono::milliseconds(c.lead));
        QObject::connect(countdown, &PreciseCountdown::expired, [&order, name = c.name] { order.push_back(name); });
        countdown->start(c.milliseconds);
    }
    // The limit only ends a countdown that never expires.
    ASSERT_TRUE(QTest::qWaitFor([&order] { return order.size() == 3; }, 60000));
    EXPECT_EQ(order, (std::vector<std::string>{"250 ms", "400 ms, 100 early", "350 ms"}));
}

} // namespace
