#pragma once

// What the frame decoders need of the command side: resend the encoder
// command, send the high-voltage command, and know whether a command is still
// waiting to be written.
class CommandSender
{
public:
    virtual ~CommandSender() = default;
    virtual void SendCmd1() = 0;
    virtual void SendCmd9() = 0;
    virtual bool CommandPending() const = 0;
};
