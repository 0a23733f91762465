// The messages between a test process and its guardian (test_guardian):
// one datagram of a SOCK_SEQPACKET socket each, text fields separated by
// NUL characters, with the file descriptors that go with it.
//
// Requests of the test:
//   "start", own group ("1" or "0"), working directory, the number of
//   arguments, the arguments, then the whole environment; with standard
//   input, output and error, the write end of a pipe on which the
//   guardian writes the process's wait status when it ends, and the
//   test's mount namespace (a test may have made one of its own).
//   Answered "started", process id.
//   "directory", a mkdtemp pattern. Answered "made", the directory.
//   "end": the test ends normally.
// The guardian's first message, "ready", says that it runs. An answer
// "failed", text, says why a request failed.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace guardian_messages {

// Large enough for an environment and the arguments of a command.
constexpr std::size_t kLargest = 1 << 20;
// Standard input, output and error, the status pipe, the mount namespace.
constexpr std::size_t kMostDescriptors = 5;

// Sends `fields` as one message with `descriptors`; false when it cannot
// (the other side has gone). Never raises SIGPIPE.
inline bool send(int socket, const std::vector<std::string>& fields, const std::vector<int>& descriptors = {}) {
    std::string text;
    for (const std::string& field : fields) text.append(field).push_back('\0');
    iovec data{text.data(), text.size()};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostDescriptors)] = {};
    if (!descriptors.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
        std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
    }
    return sendmsg(socket, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Receives one message: its fields and its file descriptors (close on
// exec). False at the end of the stream, on an error, or when the message
// did not fit (its descriptors closed then).
inline bool receive(int socket, std::vector<std::string>& fields, std::vector<int>& descriptors) {
    fields.clear();
    descriptors.clear();
    std::string text(kLargest, '\0');
    iovec data{text.data(), text.size()};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostDescriptors)] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t length = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); length >= 0 && header != nullptr;
         header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            descriptors.resize(count);
            std::memcpy(descriptors.data(), CMSG_DATA(header), sizeof(int) * count);
        }
    if (length <= 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        for (const int descriptor : descriptors) close(descriptor);
        descriptors.clear();
        return false;
    }
    text.resize(static_cast<std::size_t>(length));
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = text.find('\0', begin);
        fields.push_back(text.substr(begin, end - begin));
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

}  // namespace guardian_messages
