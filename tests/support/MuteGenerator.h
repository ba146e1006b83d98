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
    quint16 port() const { return m_peer.port(); }
    TestPeer &peer() { return m_peer; }

    // Lets the controller reach the generator and waits until its link is up; false when it
    // does not come up within the guard's time.
    static bool connect(CommunicationController &communication);

private:
    TestPeer m_peer;
    bool m_listening = false;
};
