/*
 * Drives a serial line for the port interface. The open line is a platform::SerialLine held
 * through a shared_ptr under the port's mutex: each operation takes its own copy, so Uninitialize
 * can drop the line while a read or write still finishes on it. The settings live as int32 fields
 * and are turned into line settings whenever the line is configured. Ports made by the default
 * constructor share one pair of trace files, kept through a weak pointer.
 */
#include "fjcomm/SerialPort.h"

#include "platform/ComPorts.h"
#include "platform/ErrorCodes.h"
#include "platform/Paths.h"
#include "platform/Serial.h"
#include "platform/Time.h"

#include <cstring>
#include <limits>
#include <string>

namespace Fjarnis2011 {
namespace FJComm {

namespace {

std::mutex g_traceMutex;
// Weak, so the files close once the last port holding them goes, and the next port opens them
// again.
std::weak_ptr<SerialTraceFiles> g_trace;

// Returns the shared trace files if any port still holds them; otherwise opens new ones. The mutex
// keeps two ports from each opening their own.
std::shared_ptr<SerialTraceFiles> AcquireTraceFiles() {
    std::lock_guard<std::mutex> lock(g_traceMutex);
    std::shared_ptr<SerialTraceFiles> files = g_trace.lock();
    if (!files) {
        files = std::make_shared<SerialTraceFiles>();
        g_trace = files;
    }
    return files;
}

// The write time-out of the line: 10 ms per byte plus 1000 ms.
uint32_t WriteTimeoutMs(unsigned size) {
    // For example, 100 bytes gives 2000 ms; counts large enough to overflow 32 bits are clamped.
    const uint64_t ms = 1000 + uint64_t(size) * 10;
    return ms > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(ms);
}

void CopyParam(const PARAM_COM& p, int32_t& port, int32_t& baud, int32_t& parity, int32_t& byteSize,
               int32_t& stopBits, int32_t& inQueue, int32_t& outQueue) {
    port = p.port;
    // The baud is clamped to the int32 range, and the queue sizes lose their top bit, so no field
    // turns negative.
    baud = p.baud > uint32_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                   : int32_t(p.baud);
    parity = p.parity;
    byteSize = p.byteSize;
    stopBits = p.stopBits;
    inQueue = int32_t(p.inQueueSize & 0x7FFFFFFFu);
    outQueue = int32_t(p.outQueueSize & 0x7FFFFFFFu);
}

}  // namespace

SerialTraceFiles::SerialTraceFiles() {
    // Traces this process creates are the program folder's owner's, so that
    // a run through sudo does not take them from him.
    write = platform::OpenAppendFile(platform::ResolveRootPath("serial_w.log"));
    read = platform::OpenAppendFile(platform::ResolveRootPath("serial_r.log"));
}

SerialTraceFiles::~SerialTraceFiles() {
    if (write) std::fclose(write);
    if (read) std::fclose(read);
}

// Writes one line: the tick count padded to 12 digits, then each byte; printable ASCII other than
// space stands as itself, and anything else appears as [hh]. For example, 'A' followed by 0x0D
// gives "A[0d]". The reserve covers the 14-character head, four characters per byte and the
// newline.
void SerialTraceLine(FILE* file, const uint8_t* bytes, size_t count) {
    if (!file) return;
    std::string line;
    line.reserve(14 + count * 4 + 1);
    char head[24];
    std::snprintf(head, sizeof head, "%012d: ", int(platform::TickCount()));
    line += head;
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; bytes && i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 0x21 && b <= 0x7E) {
            line += char(b);
        } else {
            line += '[';
            line += kHex[b >> 4];
            line += kHex[b & 0x0F];
            line += ']';
        }
    }
    line += '\n';
    // Errors on a trace file are not the port's business.
    [[maybe_unused]] const size_t n = std::fwrite(line.data(), 1, line.size(), file);
}

namespace {

// The desktop build traces what the line delivers and what it refuses; the
// handheld build keeps the files open but writes nothing.
void Trace(const std::shared_ptr<SerialTraceFiles>& files, bool readSide, const void* bytes, size_t count) {
#ifdef BRANTOR_HANDHELD
    (void)files;
    (void)readSide;
    (void)bytes;
    (void)count;
#else
    if (!files) return;
    std::lock_guard<std::mutex> lock(files->lock);
    SerialTraceLine(readSide ? files->read : files->write, static_cast<const uint8_t*>(bytes), count);
#endif
}

}  // namespace

// This constructor shares the trace files; the port-and-baud constructor holds none, so Trace
// finds no files and that port traces nothing.
SerialPort::SerialPort() : trace_(AcquireTraceFiles()) {}

SerialPort::SerialPort(int port, int baud) : port_(port), baud_(baud) {}

SerialPort::~SerialPort() { Uninitialize(); }

unsigned SerialPort::Initialize(void* param) {
    if (param == nullptr) return PORT_BAD_PARAMETER;
    // PARAM_COM and PARAM_BT share one layout; the port number is one byte.
    PARAM_COM p;
    static_assert(sizeof(PARAM_COM) == sizeof(PARAM_BT));
    // The caller's struct is copied, so it may be either parameter type and need not outlive the
    // call.
    std::memcpy(&p, param, sizeof p);

    // Any line already open is dropped first, so a failed Initialize leaves the port closed.
    Uninitialize();
    int32_t portNumber;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        CopyParam(p, port_, baud_, parity_, byteSize_, stopBits_, inQueueSize_, outQueueSize_);
        portNumber = port_;
    }

    auto line = std::make_shared<platform::SerialLine>();
    if (line->Open(platform::ComPortPath(portNumber)) != 0) return PORT_BAD_PARAMETER;
    // The code is the one of the set-up call that failed; dropping the line
    // closes it.
    const unsigned code = ApplyLineSettings(*line);
    if (code != 0) return code;

    std::lock_guard<std::mutex> lock(mutex_);
    // The line is published only once it is configured, so no reader ever sees a half-set line.
    line_ = std::move(line);
    return PORT_OK;
}

void SerialPort::Uninitialize() {
    std::shared_ptr<platform::SerialLine> line;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The line is taken out under the lock but purged and cancelled outside it, so Line()
        // callers are not held up meanwhile.
        line.swap(line_);
    }
    if (!line) return;
    line->Purge();
    // A writer still waiting for room returns; the descriptor closes when the
    // last thread using the line lets go of it.
    line->Cancel();
}

bool SerialPort::IsOpen() { return Line() != nullptr; }

unsigned SerialPort::ReadData(char* buffer, unsigned size) {
    const std::shared_ptr<platform::SerialLine> line = Line();
    if (!line || buffer == nullptr) return 0;
    uint32_t error = 0;
    const size_t n = line->Read(buffer, size, &error);
    if (n > 0) {
        Trace(trace_, true, buffer, n);
    } else if (error != 0) {
        static const char kFailed[] = "fail to read";
        Trace(trace_, true, kFailed, sizeof kFailed - 1);
    }
    return unsigned(n);
}

int SerialPort::WaitForData(uint32_t timeoutMs) {
    const std::shared_ptr<platform::SerialLine> line = Line();
    if (!line) return -1;
    // -1 means the port is closed, 1 readable and 0 timed out.
    return line->WaitReadable(timeoutMs) ? 1 : 0;
}

unsigned SerialPort::WriteData(const char* data, unsigned size) {
    const std::shared_ptr<platform::SerialLine> line = Line();
    if (!line || data == nullptr) return 0;
    uint32_t error = 0;
    const size_t n = line->Write(data, size, WriteTimeoutMs(size), &error);
    if (n == 0 && size > 0 && error != 0) {
        static const char kFailed[] = "fail";
        Trace(trace_, false, kFailed, sizeof kFailed - 1);
    }
    return unsigned(n);
}

unsigned SerialPort::ChangeBaud(unsigned baud) {
    const std::shared_ptr<platform::SerialLine> line = Line();
    if (!line) return PORT_BAD_PARAMETER;
    int32_t previous;
    platform::SerialSettings s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        previous = baud_;
        // The new speed is stored before configuring, because SettingsLocked builds every setting
        // from the fields.
        baud_ = baud > unsigned(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                   : int32_t(baud);
        s = SettingsLocked();
    }
    if (const uint32_t code = line->Configure(s); code != 0) {
        // The line kept its speed; so does the port.
        std::lock_guard<std::mutex> lock(mutex_);
        baud_ = previous;
        return code;
    }
    // On success the result is the code that Purge returns.
    return line->Purge();
}

platform::SerialSettings SerialPort::SettingsLocked() const {
    // Values that do not fit the line's fields are refused by Configure.
    auto fit8 = [](int32_t v) { return v >= 0 && v <= 255 ? uint8_t(v) : uint8_t(255); };
    platform::SerialSettings s;
    // A negative baud is sent as 0.
    s.baud = baud_ < 0 ? 0 : uint32_t(baud_);
    s.byteSize = fit8(byteSize_);
    s.parity = fit8(parity_);
    s.stopBits = fit8(stopBits_);
    return s;
}

unsigned SerialPort::ApplyLineSettings(platform::SerialLine& line) const {
    platform::SerialSettings s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        s = SettingsLocked();
    }
    // The driver's queue sizes are fixed on this system; they are kept only.
    if (const uint32_t code = line.Configure(s); code != 0) return code;
    return line.Purge();
}

// The copy returned keeps the line alive for the caller even if Uninitialize runs meanwhile.
std::shared_ptr<platform::SerialLine> SerialPort::Line() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return line_;
}

// This only stores the values; they reach the line at the next Initialize or ChangeBaud.
void SerialPort::SetParam(const PARAM_COM& p) {
    std::lock_guard<std::mutex> lock(mutex_);
    CopyParam(p, port_, baud_, parity_, byteSize_, stopBits_, inQueueSize_, outQueueSize_);
}

// Each pair reads or writes one field under the mutex; as with SetParam, a value set here reaches
// the line only when it is next configured.
#define FJCOMM_SERIAL_FIELD(Get, Set, field)          \
    int32_t SerialPort::Get() const {                 \
        std::lock_guard<std::mutex> lock(mutex_);     \
        return field;                                 \
    }                                                 \
    void SerialPort::Set(int32_t v) {                 \
        std::lock_guard<std::mutex> lock(mutex_);     \
        field = v;                                    \
    }

FJCOMM_SERIAL_FIELD(GetPort, SetPort, port_)
FJCOMM_SERIAL_FIELD(GetBaud, SetBaudRate, baud_)
FJCOMM_SERIAL_FIELD(GetParity, SetParity, parity_)
FJCOMM_SERIAL_FIELD(GetByteSize, SetByteSize, byteSize_)
FJCOMM_SERIAL_FIELD(GetStopBits, SetStopBits, stopBits_)
FJCOMM_SERIAL_FIELD(GetInQueueSize, SetInQueueSize, inQueueSize_)
FJCOMM_SERIAL_FIELD(GetOutQueueSize, SetOutQueueSize, outQueueSize_)

#undef FJCOMM_SERIAL_FIELD

}  // namespace FJComm
}  // namespace Fjarnis2011
