#include "support/fake_network.h"

namespace zembrock::test {
namespace {

class FakeUdpSlot final : public UdpSlot {
public:
    FakeUdpSlot(FakeUdpSlotFactory& factory, std::size_t index, std::shared_ptr<FakeUdpRecord> record)
        : m_factory(factory), m_index(index), m_record(std::move(record)) {}

    void Close() override {
        ++m_record->closes;
        m_record->open = false;
    }
    bool Open(const std::string& host, std::uint16_t port) override {
        if (m_factory.unknownHosts.count(host) > 0) {
            return false;
        }
        m_record->open = true;
        m_record->host = host;
        m_record->port = port;
        return true;
    }
    bool Send(std::string_view datagram) override {
        if (!m_record->open) {
            return false;
        }
        m_record->sent.emplace_back(datagram);
        m_factory.sends.push_back({m_index, m_record->host, m_record->port, std::string(datagram)});
        return true;
    }

private:
    FakeUdpSlotFactory& m_factory;
    std::size_t m_index;
    std::shared_ptr<FakeUdpRecord> m_record;
};

}  // namespace

std::unique_ptr<UdpSlot> FakeUdpSlotFactory::CreateUdpSlot(DatagramHandler onDatagram) {
    auto record = std::make_shared<FakeUdpRecord>();
    record->handler = std::move(onDatagram);
    records.push_back(record);
    return std::make_unique<FakeUdpSlot>(*this, records.size() - 1, record);
}

void FakeUdpSlotFactory::Deliver(std::size_t index, std::string_view datagram) {
    if (records.at(index)->open) {
        DeliverAnyway(index, datagram);
    }
}

void FakeUdpSlotFactory::DeliverAnyway(std::size_t index, std::string_view datagram) {
    // A copy: the handler may replace the endpoint's record contents.
    const DatagramHandler handler = records.at(index)->handler;
    handler(datagram);
}

}  // namespace zembrock::test
