// The dispatch table on its own: one handler per type, the first kept, range
// checked, handler objects kept alive and run on the body they are given.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/transport/ByteReader.h"
#include "net/DispatchTable.h"

namespace {

using QELT::Network::DispatchTable;
using QELT::Network::PacketType;
namespace transport = engine::transport;

// A handler that proves two things at once: that it was called, and that it was given the body,
// because the value it stores comes from the reader.
class ReadByte final : public QELT::Network::IPacketHandler {
public:
    // Keeps a reference, so the vector has to outlive any call to Handle.
    explicit ReadByte(std::vector<int>& seen) : _seen(seen) {}
    void Handle(transport::ByteReader& reader) override { _seen.push_back(reader.ReadU8()); }

private:
    std::vector<int>& _seen;
};

TEST(DispatchTable, BindsEachTypeOnceAndRunsItsHandlerOnTheBody) {
    engine::LogCapture log;
    DispatchTable table;
    std::vector<int> seen;
    EXPECT_TRUE(table.Adopt(PacketType::TrajectoryUpdate, std::make_unique<ReadByte>(seen)));
    // The lambdas store -1 and -2, which no byte read from a body can equal, so the list shows
    // exactly which handler ran.
    EXPECT_TRUE(table.Register(PacketType::LoginResponse, [&](transport::ByteReader&) { seen.push_back(-1); }));
    // A second binding of a type keeps the first.
    EXPECT_FALSE(table.Register(PacketType::TrajectoryUpdate, [&](transport::ByteReader&) { seen.push_back(-2); }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "registered twice - keeping the first"));
    // A null handler is refused and takes no slot, so the count stays at the two accepted
    // bindings.
    EXPECT_FALSE(table.Adopt(PacketType::HitEvent, nullptr));
    EXPECT_EQ(table.Count(), 2u);

    const std::uint8_t body[] = {7};
    transport::ByteReader reader{std::span<const std::uint8_t>(body)};
    EXPECT_TRUE(table.Dispatch(static_cast<std::uint16_t>(PacketType::TrajectoryUpdate), reader));
    // A second reader over the same body, because the first has already moved past its only byte.
    transport::ByteReader other{std::span<const std::uint8_t>(body)};
    EXPECT_TRUE(table.Dispatch(static_cast<std::uint16_t>(PacketType::LoginResponse), other));
    EXPECT_EQ(seen, (std::vector<int>{7, -1}));
}

TEST(DispatchTable, TypesWithoutAHandlerOrOutOfRangeAreRefused) {
    engine::LogCapture log;
    DispatchTable table;
    transport::ByteReader reader{std::span<const std::uint8_t>()};
    // The table is empty, so no type may be found or dispatched, however large it is. 255 and 256
    // stand on either side of what one byte can hold.
    for (std::uint16_t type :
         {std::uint16_t{0}, std::uint16_t{11}, std::uint16_t{255}, std::uint16_t{256}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(table.Has(type));
        EXPECT_FALSE(table.Dispatch(type, reader));
    }
    // The cast makes a type beyond the table's range. Registering it must fail cleanly and leave
    // the count at zero.
    EXPECT_FALSE(table.Register(static_cast<PacketType>(300), [](transport::ByteReader&) {}));
    EXPECT_EQ(table.Count(), 0u);
}

}  // namespace
