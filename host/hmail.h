/* hmail.h - the host's mail engine: send a stored mail to an account. */
#ifndef HOST_HMAIL_H
#define HOST_HMAIL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Mail header, built by the module in vdatmp; the body follows at MAILBODY_OFFSET. */
struct mailhdr {
    char reserved0[16];
    uint16_t flags;        /* @16, 0 */
    char from[30];         /* @18 */
    char reserved1[226];
    char to[30];           /* @274 */
    char reserved2[226];
    char topic[142];       /* @530 */
};
#define MAILBODY_OFFSET 672

/* Store a mail; 1 sent, 0 refused (no such recipient account). */
int simpsnd(struct mailhdr *hdr, const char *text, int flags);

#ifdef __cplusplus
}
static_assert(offsetof(mailhdr, flags) == 16, "mail header layout");
static_assert(offsetof(mailhdr, from) == 18, "mail header layout");
static_assert(offsetof(mailhdr, to) == 274, "mail header layout");
static_assert(offsetof(mailhdr, topic) == 530, "mail header layout");
static_assert(sizeof(mailhdr) == MAILBODY_OFFSET, "mail header layout");
#endif

#endif
