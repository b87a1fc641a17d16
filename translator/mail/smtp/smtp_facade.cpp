/*
 * Exposes one CSmtp behind a void* handle through C-linkage functions. SmtpCreate returns the
 * handle and SmtpRelease deletes it. Each setter passes its values to the client, and SmtpSend
 * runs the transmission.
 */
#include "mail/smtp/smtp_facade.h"

#include "mail/smtp/smtp_client.h"

namespace {

// The handle must come from SmtpCreate; it is cast without any check.
quadrel::CSmtp& Client(void* client) {
  return *static_cast<quadrel::CSmtp*>(client);
}

// A missing text is an empty one.
std::string_view Text(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

}  // namespace

extern "C" {

void* SmtpCreate() {
  return new quadrel::CSmtp();
}

void SmtpRelease(void* client) {
  delete static_cast<quadrel::CSmtp*>(client);
}

void SmtpSetServer(void* client, const char* host, int port, int authenticate) {
  // Port 0 makes OpenSession use the "mail" service's port, or 25.
  Client(client).SetServerEndpoint(Text(host), static_cast<std::uint16_t>(port), authenticate != 0);
}

void SmtpSetSecurity(void* client, unsigned security) {
  // The parameter is unsigned, so a negative value from the caller becomes large and is ignored as
  // well.
  if (security <= quadrel::kSmtpKeepSecurity) Client(client).SetSecurityType(static_cast<int>(security));
}

void SmtpSetUser(void* client, const char* user) {
  Client(client).SetAuthUser(Text(user));
}

void SmtpSetSecret(void* client, const char* secret) {
  Client(client).SetAuthSecret(Text(secret));
}

void SmtpSetFrom(void* client, const char* address) {
  Client(client).SetFromAddress(Text(address));
}

void SmtpSetSubject(void* client, const char* subject) {
  Client(client).SetSubjectLine(Text(subject));
}

void SmtpAddTo(void* client, const char* address, const char* displayName) {
  // The raw pointers go through unchanged because AddToRecipient itself raises 209 on a missing
  // address.
  Client(client).AddToRecipient(address, displayName);
}

void SmtpSetMailer(void* client, const char* mailer) {
  Client(client).SetMailerHeader(Text(mailer));
}

void SmtpAddBodyLine(void* client, const char* text) {
  Client(client).AppendBodyLine(Text(text));
}

void SmtpAttachFile(void* client, const char* path) {
  Client(client).AttachFile(Text(path));
}

int SmtpSend(void* client) {
  // Every exception stops here so none crosses C linkage; the code is read back through
  // SmtpSendFailure.
  try {
    Client(client).TransmitMessage();
    return 1;
  } catch (...) {
    return 0;
  }
}

int SmtpSendFailure(void* client) {
  return Client(client).LastSendFailure();
}

int SmtpSendTimedOut(void* client) {
  return Client(client).LastSendTimedOut() ? 1 : 0;
}

}  // extern "C"
