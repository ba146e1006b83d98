#pragma once

#include "tools/peer/TestPeer.h"

class CommunicationController;

// A generator on loopback that takes every request and answers none: a request made of it
// goes out and stays awaited until the test ends it. Heartbeats are answered, so the link
// stays up.
class MuteGenerator
{
public:
    MuteGenerator();

    // False when no loopback port could be had.
    bool isListening() const { return m_listening; }
    quint16 port() const { return m_port; }
    TestPeer &peer() { return m_peer; }

    // Lets the controller reach the generator and waits until its link is up; false when it
    // does not come up within the guard's time.
    static bool connect(CommunicationController &communication);

    // Goes away (the controller's link drops), and comes back on the same port; each false
    // when the controller does not see it within the guard's time.
    bool goAway(CommunicationController &communication);
    bool comeBack(CommunicationController &communication);

private:
    TestPeer m_peer;
    quint16 m_port = 0;
    bool m_listening = false;
};
