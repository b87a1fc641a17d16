// Why a mail of the mail commands did not go, in the words the command's error
// text gives, against the fault server: a slow server is not a lost connection.
#include <gtest/gtest.h>

#include "commands/mail/mail_failure_text.h"
#include "commands/mail/mail_order.h"
#include "mail/mail_test_peers.h"
#include "mail/smtp/smtp_steps.h"

namespace quadrel {
namespace {

TEST(MailOrderFaults, ASilentServerTimesOutAndARefusingOneIsNotALostConnection) {
  const mail_test::PeerValues ports = mail_test::ReadPeerValues(SMTP_FAULTS_DIR "/faults.env");
  ASSERT_FALSE(ports.empty()) << "the fault server is not up";
  ScaleSmtpWaitsForTests(10);  // a silent server fails in 3 s
  const struct {
    const char* port;
    const char* text;
  } cases[] = {
      {"PORT_SILENT", "MAIL NOT SENT : SERVER TIMED OUT (402)"},
      {"PORT_TRICKLE", "MAIL NOT SENT : SERVER TIMED OUT (402)"},
      {"PORT_DROPPED", "MAIL NOT SENT : CONNECTION LOST (400)"},
  };
  for (const auto& c : cases) {
    MailOrder order;
    order.server = "127.0.0.1";
    order.port = std::stoi(ports.at(c.port));
    order.security = 0;
    order.from = "till@quadrel.test";
    order.recipients = {"sink@quadrel.test"};
    EXPECT_EQ(MailNotSentText(SendMailOrder(order)), c.text) << c.port;
  }
  ScaleSmtpWaitsForTests(1000);
  // The same code for a greeting the server refused (its listener's log is another test's).
  EXPECT_EQ(MailNotSentText(402), "MAIL NOT SENT : REFUSED BY THE SERVER (402)");
}

}  // namespace
}  // namespace quadrel
