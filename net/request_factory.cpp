/*
 * Builds the requests to the server's pages, turning the arguments of each call into named fields.
 * Make obtains a request and attaches the callback and the page, Add appends the fields, and Send
 * joins the two for ordinary pages. Login calls go through SendLogin instead, which changes the
 * request's settings and puts shared fields around those of the caller. Several pages serve more
 * than one action, selected by a "do" or "mode" field.
 */
#include "net/request_factory.h"

#include <ctime>

#include "net/server_request.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "state/ads_helper.h"
#include "state/helper.h"

ServerRequest* RequestFactory::Make(Callback callback, std::string_view page) {
  ServerRequest* request = ServerRequest::Instantiate();
  // Read before the next line moves the callback away; after that move it must not be used.
  request->m_AnswerFor = callback.Owner();
  // An empty callback adds no listener, so a request can be made without anyone waiting for it.
  if (callback) request->OnComplete.AddListener(std::move(callback));
  request->SetPath(page);
  return request;
}

void RequestFactory::Add(ServerRequest* request, std::initializer_list<Field> fields) {
  for (const Field& field : fields) {
    // Lets a caller list a conditional field in place: one built with OnlyIf on a false condition
    // is dropped here, name and value alike.
    if (!field.sent) continue;
    // The type held by the variant selects the AddField overload, so a new value type needs both
    // an alternative in Field and a matching overload.
    std::visit([&](const auto& value) { request->AddField(field.name, value); }, field.value);
  }
}

void RequestFactory::Send(Callback callback, std::string_view page, std::initializer_list<Field> fields) {
  // Make runs first, as an argument, so the callback and path are set before any field is added.
  Add(Make(std::move(callback), page), fields);
}

// Common path of the four login variants. Returns the request, unlike Send, so the caller can go
// on working with it.
ServerRequest* RequestFactory::SendLogin(Callback callback, std::initializer_list<Field> fields) {
  ServerRequest* request = Make(std::move(callback), "login.php");
  // With the default parameters off, the version and platform are added explicitly below.
  request->m_UseDefaultParams = false;
  request->m_ShowLoading = false;
  Add(request, {Version(), Platform()});
  Add(request, fields);
  Add(request, {{"inst_name", platform::device::InstallerName()},
                {"inst_mode", platform::device::InstallModeName(platform::device::GetInstallMode())}});
  return request;
}

// These four helpers keep each field name in one place and read the value at the moment the
// request is built.
RequestFactory::Field RequestFactory::Version() { return {"vers", platform::device::AppVersion()}; }
RequestFactory::Field RequestFactory::Platform() { return {"pf", Helper::GetPlatformId()}; }
RequestFactory::Field RequestFactory::Device() { return {"did", platform::device::DeviceId()}; }
RequestFactory::Field RequestFactory::AdsValidation() { return {"avc", AdsHelper::GetAdsValidationCode()}; }

void RequestFactory::AddLocalTime(ServerRequest* request) {
  // The conversion to time_t drops fractions of a second, which the fields below do not carry.
  const std::time_t now = std::chrono::system_clock::to_time_t(platform::clock::Now());
  std::tm local{};
  // Converts to the device's time zone and writes into the local struct, where plain localtime
  // would return a buffer shared with other callers.
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections: 124 and 2 go out as
  // 2024 and 3. The other parts need none.
  Add(request, {{"ts1", local.tm_year + 1900},
                {"ts2", local.tm_mon + 1},
                {"ts3", local.tm_mday},
                {"ts4", local.tm_hour},
                {"ts5", local.tm_min},
                {"ts6", local.tm_sec}});
}

// ---- Session and account ----

ServerRequest* RequestFactory::Login(Callback callback, int32_t userId, int32_t langId, const std::string& sessionId) {
  // User id 0 stands for no known user. Id 42 sends "uid" and "sid" but no "lang"; id 0 sends
  // "lang" and neither of the others.
  const bool known = userId != 0;
  return SendLogin(std::move(callback), {{"mode", 1},
                                  Device(),
                                  OnlyIf(known, {"uid", userId}),
                                  OnlyIf(known, {"sid", sessionId}),
                                  OnlyIf(!known, {"lang", langId})});
}
ServerRequest* RequestFactory::LoginNamePass(Callback callback, const std::string& name, const std::string& pass) {
  return SendLogin(std::move(callback), {Device(), {"mode", 2}, {"name", name}, {"pass", pass}});
}
ServerRequest* RequestFactory::LoginNewAccount(Callback callback, int32_t langId) {
  // Marked by "init" rather than by a "mode" number as in the other login calls.
  return SendLogin(std::move(callback), {Device(), {"init", 1}, {"lang", langId}});
}
ServerRequest* RequestFactory::LoginRecovery(Callback callback) {
  // Sends no name, user id or session; apart from the shared login fields there is only the device
  // id and the mode.
  return SendLogin(std::move(callback), {Device(), {"mode", 3}});
}

void RequestFactory::Main(Callback callback) { Send(std::move(callback), "main.php"); }
void RequestFactory::News(Callback callback, int32_t langId) {
  Send(std::move(callback), "news.php", {{"lang", langId}});
}
void RequestFactory::MailLoad(Callback callback) { Send(std::move(callback), "mail_load.php"); }
void RequestFactory::MailGet(Callback callback, int64_t mailId) {
  Send(std::move(callback), "mail_get.php", {{"id", mailId}});
}

void RequestFactory::SettingsLang(Callback callback, int32_t langId) {
  // The three settings calls share this page, and "do" names the setting that the remaining fields
  // belong to.
  Send(std::move(callback), "settings.php", {{"do", "lang"}, {"lang", langId}});
}
void RequestFactory::SettingsNotify(Callback callback, int32_t notify) {
  Send(std::move(callback), "settings.php", {{"do", "notify"}, {"notify", notify}});
}
void RequestFactory::SettingsName(Callback callback, const std::string& name, const std::string& pass) {
  Send(std::move(callback), "settings.php", {{"do", "name"}, {"name", name}, {"pass", pass}});
}
void RequestFactory::Password(Callback callback, const std::string& name, const std::string& oldPass,
                              const std::string& newPass) {
  Send(std::move(callback), "password.php", {{"name", name}, {"old", oldPass}, {"new", newPass}});
}
void RequestFactory::PasswordReset(Callback callback, const std::string& mail) {
  Send(std::move(callback), "password_reset.php", {{"mail", mail}});
}

void RequestFactory::EmailStatus(Callback callback) { Send(std::move(callback), "email.php", {{"do", "status"}}); }
void RequestFactory::EmailRequest(Callback callback, const std::string& mail, const std::string& pass) {
  // On this page the address travels as "value", while PasswordReset sends it as "mail".
  Send(std::move(callback), "email.php", {{"do", "request"}, {"value", mail}, {"pass", pass}});
}
void RequestFactory::EmailVerify(Callback callback, const std::string& mail) {
  Send(std::move(callback), "email.php", {{"do", "verify"}, {"value", mail}});
}
void RequestFactory::EmailResend(Callback callback) { Send(std::move(callback), "email.php", {{"do", "resend"}}); }
void RequestFactory::EmailCancel(Callback callback) { Send(std::move(callback), "email.php", {{"do", "cancel"}}); }

// ---- Avatar, profiles, reports, guild requests ----

void RequestFactory::UserIcon(Callback callback) { Send(std::move(callback), "user_icon.php", {{"do", "data"}}); }
void RequestFactory::UserIconBuy(Callback callback, const std::string& icon) {
  Send(std::move(callback), "user_icon.php", {{"do", "buy"}, {"icon", icon}});
}
void RequestFactory::UserIconSave(Callback callback, const std::string& icon) {
  // Differs from UserIconBuy only in "do", so a mix-up of the two words would still form a
  // complete request.
  Send(std::move(callback), "user_icon.php", {{"do", "save"}, {"icon", icon}});
}
void RequestFactory::UserIconTicket(Callback callback) {
  // The one call here that carries the ads validation code, fetched as the request is built.
  Send(std::move(callback), "user_icon.php", {{"do", "ticket"}, AdsValidation()});
}
void RequestFactory::UserInfo(Callback callback, int64_t userId) {
  Send(std::move(callback), "user_info.php", {{"id", userId}});
}
void RequestFactory::ReportUserContent(Callback callback, const std::string& type, const std::string& data,
                                       const std::string& text) {
  Send(std::move(callback), "report.php", {{"type", type}, {"data", data}, {"text", text}});
}
void RequestFactory::GuildRequest(Callback callback, int32_t mode, int64_t heroId) {
  // The mode is passed through unchecked by this layer, so its meaning is settled between the
  // caller and the page. The hero id goes out under the plain name "id".
  Send(std::move(callback), "guild_request.php", {{"mode", mode}, {"id", heroId}});
}
