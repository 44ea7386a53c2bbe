// statusqueue.h - a channel's statuses waiting for delivery, oldest first: the first few in the
// channel's own record, any more beside it on the heap.
//
// A burst of commands touches each of a few hundred channels once, so every line of memory a
// channel's status call reads is a miss: a queue on the heap (a deque's block) would cost one more
// for each call. A channel seldom has more than two statuses queued (its cycle and a notice).
#ifndef HOST_SERVER_STATUSQUEUE_H
#define HOST_SERVER_STATUSQUEUE_H

#include <cstddef>
#include <cstdint>
#include <deque>

namespace zvhost {

class StatusQueue {
public:
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    // The i-th oldest; i < size().
    int operator[](size_t i) const { return i < kNear ? near[(head + i) % kNear] : far[i - kNear]; }
    int front() const { return near[head]; } // not empty

    void push_back(int code) {
        if (count < kNear) near[(head + count) % kNear] = code;
        else far.push_back(code);
        ++count;
    }
    void push_front(int code) {
        if (count >= kNear) far.push_front(near[(head + kNear - 1) % kNear]); // the newest near one moves out
        head = static_cast<uint8_t>((head + kNear - 1) % kNear);
        near[head] = code;
        ++count;
    }
    void pop_front() { // not empty
        head = static_cast<uint8_t>((head + 1) % kNear);
        --count;
        if (far.empty()) return;
        near[(head + kNear - 1) % kNear] = far.front(); // into the place just left
        far.pop_front();
    }
    void clear() {
        count = 0;
        head = 0;
        far.clear();
    }

    struct Walk {
        const StatusQueue *q;
        size_t i;
        int operator*() const { return (*q)[i]; }
        Walk &operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const Walk &o) const { return i != o.i; }
    };
    Walk begin() const { return {this, 0}; }
    Walk end() const { return {this, count}; }

private:
    static constexpr size_t kNear = 4;
    int near[kNear] = {};
    uint8_t head = 0; // where the oldest near one is
    uint32_t count = 0;
    std::deque<int> far; // after the kNear oldest, in order
};

} // namespace zvhost

#endif
