#pragma once

#include "LexoServices/streams/SubscriberSet.h"
#include "LexoServices/sync/SyncEngining.h"

namespace lexo::test {

// A live sync moved by hand: `deliver` hands an event to every current subscriber, and the
// connection state and presentation change when the test sets them; their streams start with the
// current value, as the engine's do. start, stop and reconnectNow are counted, and whether it runs
// is kept (started and not stopped since).
class FakeSyncEngine final : public SyncEngining {
public:
    int starts = 0;
    int stops = 0;
    int reconnects = 0;
    bool running = false;

    [[nodiscard]] AsyncStream<VocabularyEvent> events() override { return m_events.subscribe(); }
    [[nodiscard]] SSEConnectionState connectionState() const override { return m_state; }
    [[nodiscard]] AsyncStream<SSEConnectionState> connectionStates() override { return m_states.subscribe(m_state); }
    [[nodiscard]] AsyncStream<SyncPresentation> presentationStream() override
    {
        return m_presentations.subscribe(m_presentation);
    }
    void start() override
    {
        ++starts;
        running = true;
    }
    void stop() override
    {
        ++stops;
        running = false;
    }
    void reconnectNow() override { ++reconnects; }

    void deliver(const VocabularyEvent &event) { m_events.publish(event); }
    void setConnectionState(SSEConnectionState state)
    {
        m_state = state;
        m_states.publish(state);
    }
    void setPresentation(SyncPresentation presentation)
    {
        m_presentation = presentation;
        m_presentations.publish(presentation);
    }
    [[nodiscard]] int subscriberCount() { return m_events.count(); }

private:
    SSEConnectionState m_state = SSEConnectionState::disconnected;
    SyncPresentation m_presentation = SyncPresentation::silent;
    SubscriberSet<VocabularyEvent> m_events;
    SubscriberSet<SSEConnectionState> m_states;
    SubscriberSet<SyncPresentation> m_presentations;
};

} // namespace lexo::test
