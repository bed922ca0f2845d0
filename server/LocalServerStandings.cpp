/*
 * Answers the account settings, profile, search, leaderboard, journal, skill tree and workshop
 * requests of a connected player. Handle picks out its message types, checks the session and
 * passes the body to one handler, which decodes it, decides and sends the reply. Accounts come
 * from the account store and money from the economy, while the journal, the nickname and password
 * times, the skill nodes, workshop steps and rune points sit in a per-player Progress record. The
 * paid handlers run their checks first and then change wallet, Progress and journal together, so a
 * refused request costs nothing.
 */
#include "server/LocalServerStandings.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "protocol/AbilityPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "protocol/SkillPackets.h"
#include "maps/ClusterConfig.h"
#include "state/RuneCatalog.h"
#include "state/SkillTreeCatalog.h"
#include "state/WorkshopCatalog.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerEconomy.h"
#include "server/LocalServerWorld.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;
using State::SkillTreeCatalog;
using State::WorkshopCatalog;

namespace {

// T needs a default constructor and a Deserialize that takes the reader. Reading moves the reader
// on, so a handler calls this once per message.
template <class T>
T Read(ByteReader& body) {
    T record;
    record.Deserialize(body);
    return record;
}

// The limits count bytes: "ab" is refused, "a.b" passes. The lower limit also keeps out the empty
// query, which would be found in any nickname.
bool IsSearchQuery(std::string_view query) {
    if (query.size() < 3 || query.size() > 14) return false;
    return std::all_of(query.begin(), query.end(), [](char c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    });
}

// Works byte by byte. The search lowers both the query and the nickname with it, so that "ANN"
// finds "Joanna".
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Everything except the two guild categories counts as a player category, including a value
// outside the enum that a client might send.
bool IsPlayerCategory(Packets::LeaderboardCategory category) {
    return category != Packets::LeaderboardCategory::GuildTotalLp &&
           category != Packets::LeaderboardCategory::GuildTotalBp;
}

// This pair goes both into the validation of a commit and into the snapshots sent to the client,
// so the two uses must keep the same values.
constexpr Packets::SkillTreeId SlotF = Packets::SkillTreeId::SlowField;
constexpr Packets::SkillTreeId SlotV = Packets::SkillTreeId::Invisibility;

}  // namespace

LocalServerStandings::LocalServerStandings(LocalServerAccounts& accounts, ServerOutput& output,
                                           LocalServerEconomy& economy)
    : _accounts(accounts), _output(output), _economy(economy) {}

// Returns false only for a type that does not belong here. A type of this family without a valid
// session is consumed: the result is true, but the body is not read and no handler runs. The
// handlers use connection.Account without a null check and rely on this gate.
bool LocalServerStandings::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    // A new message type has to be added to both switches. Missing here, it is reported as not
    // handled; missing in the second one, it is swallowed without an answer.
    switch (static_cast<PacketType>(type)) {
    case PacketType::AccountInfoRequest:
    case PacketType::NicknameChangeRequest:
    case PacketType::PasswordChangeRequest:
    case PacketType::PlayerProfileRequest:
    case PacketType::PlayerSearchRequest:
    case PacketType::LeaderboardRequest:
    case PacketType::JournalRequest:
    case PacketType::SkillTreeCommit:
    case PacketType::WorkshopUpgradeRequest:
        break;
    default:
        return false;
    }
    if (!connection.HasSessionFor(type)) return true;
    switch (static_cast<PacketType>(type)) {
    case PacketType::AccountInfoRequest:
        HandleAccountInfo(connection);
        break;
    case PacketType::NicknameChangeRequest:
        HandleNicknameChange(connection, body);
        break;
    case PacketType::PasswordChangeRequest:
        HandlePasswordChange(connection, body);
        break;
    case PacketType::PlayerProfileRequest:
        HandleProfile(connection, body);
        break;
    case PacketType::PlayerSearchRequest:
        HandleSearch(connection, body);
        break;
    case PacketType::LeaderboardRequest:
        HandleLeaderboard(connection, body);
        break;
    case PacketType::JournalRequest:
        HandleJournal(connection, body);
        break;
    case PacketType::SkillTreeCommit:
        HandleSkillTreeCommit(connection, body);
        break;
    case PacketType::WorkshopUpgradeRequest:
        HandleWorkshopUpgrade(connection, body);
        break;
    default:
        break;
    }
    return true;
}

// The category can come straight from a client message, so it is checked before it indexes the
// journal array. An unknown one yields the shared empty list, which is static so that the returned
// reference stays valid.
const std::vector<Packets::JournalEntry>& LocalServerStandings::Journal(std::int32_t playerId,
                                                                        Packets::JournalCategory category) {
    static const std::vector<Packets::JournalEntry> none;
    const auto index = static_cast<std::size_t>(category);
    return index < 3 ? ProgressOf(playerId).journal[index] : none;
}

bool LocalServerStandings::IsOnline(std::int32_t playerId) const {
    return std::any_of(_output.Connections().begin(), _output.Connections().end(),
                       [playerId](const auto& c) { return c->IsLoggedIn() && c->PlayerId() == playerId; });
}

// Builds and sorts a fresh list on each call. The pointers still belong to the account store, so
// the list is for immediate use and not for keeping.
std::vector<const LocalAccount*> LocalServerStandings::ByLevel() const {
    std::vector<const LocalAccount*> order;
    for (const auto& account : _accounts.All()) order.push_back(account.get());
    // Higher level first, and the lower player id first on a tie, which makes the order
    // repeatable. Level 5 with id 7, level 9 with id 3 and level 5 with id 2 come out as ids 3, 2,
    // 7.
    std::stable_sort(order.begin(), order.end(), [](const LocalAccount* a, const LocalAccount* b) {
        return a->Level != b->Level ? a->Level > b->Level : a->PlayerId < b->PlayerId;
    });
    return order;
}

// The tier is the place in ByLevel counted from 1 and capped to fit one byte: the first player
// gets 1, the 300th gets 255. An id without an account gets 0.
std::uint8_t LocalServerStandings::RankTierOf(std::int32_t playerId) const {
    const auto order = ByLevel();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->PlayerId == playerId) return static_cast<std::uint8_t>(std::min<std::size_t>(i + 1, 255));
    return 0;
}

// Stamps the entry with the server time, replacing whatever the caller put in AtMs, and appends
// it, so the oldest entry stays first. The category is used directly as an index and must be one
// of the three journals.
void LocalServerStandings::AddJournal(std::int32_t playerId, Packets::JournalCategory category,
                                      Packets::JournalEntry entry) {
    entry.AtMs = _output.NowMs();
    ProgressOf(playerId).journal[static_cast<std::size_t>(category)].push_back(std::move(entry));
}

// --- account settings -----------------------------------------------------------------------

void LocalServerStandings::HandleAccountInfo(ServerConnection& connection) {
    const Progress& progress = ProgressOf(connection.PlayerId());
    _output.Send(connection, PacketType::AccountInfoResponse,
                 Packets::AccountInfoResponse{connection.Account->Nickname, progress.freeNicknameChangeAtMs,
                                              NicknameChangeGoldCost});
}

void LocalServerStandings::HandleNicknameChange(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<Packets::NicknameChangeRequest>(body);
    LocalAccount& account = *connection.Account;
    Packets::NicknameChangeResponse response;
    Progress& progress = ProgressOf(account.PlayerId);
    const std::int64_t now = _output.NowMs();
    // A stored time of zero or less means no waiting period is running. The change is free again
    // from the exact millisecond stored.
    const bool free = progress.freeNicknameChangeAtMs <= 0 || now >= progress.freeNicknameChangeAtMs;
    const NicknameRule rule = LocalServerAccounts::CheckNickname(request.NewNickname);
    const LocalAccount* holder = _accounts.FindByNickname(request.NewNickname);
    // The first failing check decides the error code, and only the last branch changes anything. A
    // lookup that finds the player's own account does not count as taken.
    if (rule == NicknameRule::Invalid) {
        response.ErrorCode = Packets::NicknameChangeErrorCode::Invalid;
    } else if (rule == NicknameRule::Reserved) {
        response.ErrorCode = Packets::NicknameChangeErrorCode::Reserved;
    } else if (request.NewNickname == account.Nickname) {
        response.ErrorCode = Packets::NicknameChangeErrorCode::Unchanged;
    } else if (holder && holder != &account) {
        response.ErrorCode = Packets::NicknameChangeErrorCode::Taken;
    } else if (!free && !request.AcceptPaid) {
        // The change would cost gold but the request did not agree to pay, for example because the
        // client still believed it was free. Nothing is charged without that consent.
        response.ErrorCode = Packets::NicknameChangeErrorCode::PriceChanged;
    } else if (!free && _economy.WalletOf(account.PlayerId).Gold < NicknameChangeGoldCost) {
        response.ErrorCode = Packets::NicknameChangeErrorCode::NotEnoughGold;
    } else {
        if (!free) {
            _economy.MutableWallet(account.PlayerId).Gold -= NicknameChangeGoldCost;
            _economy.SendWallet(connection);
            response.Paid = true;
        }
        account.Nickname = request.NewNickname;
        // A paid change restarts the waiting period just as a free one does.
        progress.freeNicknameChangeAtMs = now + _nicknameFreeIntervalMs;
        response.Success = true;
        Packets::JournalEntry entry;
        entry.Kind = Packets::JournalKind::NicknameChanged;
        entry.Ref = account.Nickname;
        AddJournal(account.PlayerId, Packets::JournalCategory::Activity, entry);
    }
    // Filled in after the decision, so a success reports the new name and next free time, and a
    // refusal the ones still in force.
    response.Nickname = account.Nickname;
    response.FreeNicknameChangeAtUnixMs = progress.freeNicknameChangeAtMs;
    _output.Send(connection, PacketType::NicknameChangeResponse, response);
}

void LocalServerStandings::HandlePasswordChange(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<Packets::PasswordChangeRequest>(body);
    LocalAccount& account = *connection.Account;
    Packets::PasswordChangeResponse response;
    const PasswordRule rule = LocalServerAccounts::CheckPassword(request.NewPassword);
    std::vector<std::int64_t>& recent = ProgressOf(account.PlayerId).passwordChangeAtMs;
    const std::int64_t now = _output.NowMs();
    // Keeps only tries younger than the window; one exactly as old as the window is dropped. The
    // order is preserved, so the front remains the oldest.
    std::erase_if(recent, [now](std::int64_t at) { return now - at >= PasswordWindowMs; });
    if (recent.size() >= PasswordChangesPerWindow) {
        response.ErrorCode = Packets::PasswordChangeErrorCode::RateLimited;
        const std::int64_t waitMs = recent.front() + PasswordWindowMs - now;
        // Rounds up to whole minutes: 61000 ms gives 120999 / 60000 = 2. The wait is at least 1 ms
        // because expired tries were just removed, so the client is never told 0 minutes.
        response.RetryMinutes = static_cast<std::int32_t>((waitMs + 59999) / 60000);
        _output.Send(connection, PacketType::PasswordChangeResponse, response);
        return;
    }
    // The try is counted before the password is checked, so wrong guesses and rejected new
    // passwords use up the allowance as well as successful changes. Tries refused by the limit
    // returned earlier and do not prolong the wait.
    recent.push_back(now);
    // The current password is checked first; the verdict on the new one is only reported to
    // someone who knows the current one.
    if (!_accounts.VerifyPassword(account, request.CurrentPassword)) {
        response.ErrorCode = Packets::PasswordChangeErrorCode::WrongPassword;
    } else if (request.NewPassword == request.CurrentPassword) {
        response.ErrorCode = Packets::PasswordChangeErrorCode::SameAsCurrent;
    } else if (rule == PasswordRule::TooShort) {
        response.ErrorCode = Packets::PasswordChangeErrorCode::TooShort;
    } else if (rule == PasswordRule::TooLong) {
        response.ErrorCode = Packets::PasswordChangeErrorCode::TooLong;
    } else if (rule == PasswordRule::TooCommon) {
        response.ErrorCode = Packets::PasswordChangeErrorCode::TooCommon;
    } else {
        _accounts.SetPassword(account, request.NewPassword);
        response.Success = true;
        if (request.ReissueDeviceToken) response.DeviceToken = _accounts.IssueDeviceToken(account);
    }
    _output.Send(connection, PacketType::PasswordChangeResponse, response);
}

// --- profiles and search -------------------------------------------------------------------------

void LocalServerStandings::HandleProfile(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<Packets::PlayerProfileRequest>(body);
    const LocalAccount* account = _accounts.FindById(request.TargetPlayerId);
    // An unknown id gets no reply at all, only a log line.
    if (!account) {
        engine::Log::Info("[LocalServer] No profile for player " + std::to_string(request.TargetPlayerId));
        return;
    }
    Packets::PlayerProfileResponse profile;
    profile.PlayerId = account->PlayerId;
    profile.Name = account->Nickname;
    profile.FactionId = account->FactionId;
    profile.Level = account->Level;
    profile.MaxHP = LocalServerWorld::ShipMaxHp;
    profile.Speed = LocalServerWorld::ShipSpeed;
    profile.CritMultiplier = 1.15f;
    profile.CurrentDesignId = account->DesignId;
    profile.OwnedDesigns = account->Looks.OwnedDesigns;
    profile.CurrentSpeedDesignId = account->Looks.SpeedDesignId;
    profile.OwnedSpeedDesigns = account->Looks.OwnedSpeedDesigns;
    profile.CurrentProjectileDesignId = account->Looks.ProjectileDesignId;
    profile.OwnedProjectileDesigns = account->Looks.OwnedProjectileDesigns;
    profile.CurrentTeleportDesignId = account->Looks.TeleportDesignId;
    profile.OwnedTeleportDesigns = account->Looks.OwnedTeleportDesigns;
    profile.RegisteredAtUnixMs = account->RegisteredAtUnixMs;
    profile.IsOnline = IsOnline(account->PlayerId);
    // An online player is reported as active right now, an offline one with the registration time.
    profile.LastActiveUnixMs = profile.IsOnline ? _output.NowMs() : account->RegisteredAtUnixMs;
    // The single base entry accounts for the whole MaxHP above, so both must use the same
    // constant.
    profile.Breakdown = {{Packets::StatKind::Hp, Packets::StatSource::Base, 0, Packets::StatOp::Add,
                          static_cast<float>(LocalServerWorld::ShipMaxHp)}};
    profile.RankTier = RankTierOf(account->PlayerId);
    _output.Send(connection, PacketType::PlayerProfileResponse, profile);
}

void LocalServerStandings::HandleSearch(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<Packets::PlayerSearchRequest>(body);
    Packets::PlayerSearchResponse response;
    // The query is echoed even when it is refused, which lets the client match the answer to what
    // was typed.
    response.Query = request.Query;
    if (!IsSearchQuery(request.Query)) {
        response.Result = Packets::PlayerSearchResult::InvalidQuery;
    } else {
        const std::string needle = Lower(request.Query);
        for (const auto& account : _accounts.All()) {
            // Stops at the limit, so the result is the first matches in account store order, not
            // the closest ones.
            if (response.Entries.size() >= MaxSearchResults) break;
            if (Lower(account->Nickname).find(needle) != std::string::npos)
                response.Entries.push_back({account->PlayerId, account->Nickname});
        }
    }
    _output.Send(connection, PacketType::PlayerSearchResponse, response);
}

// --- standings ----------------------------------------------------------------------------------------

void LocalServerStandings::HandleLeaderboard(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<Packets::LeaderboardRequest>(body);
    Packets::LeaderboardResponse response;
    response.Category = request.Category;
    // The player categories share one board ordered by level, with the level as the value shown.
    // Guild categories come from the GuildBoard callback; while none is set, the list stays empty.
    if (IsPlayerCategory(request.Category)) {
        std::int32_t place = 0;
        for (const LocalAccount* account : ByLevel()) {
            ++place;
            // The last field repeats the capped place, the same number RankTierOf gives for this
            // player.
            response.Entries.push_back({place, account->PlayerId, account->Nickname, account->Level,
                                        static_cast<std::uint8_t>(std::min(place, 255))});
        }
    } else if (GuildBoard) {
        response.Entries = GuildBoard(request.Category);
    }
    _output.Send(connection, PacketType::LeaderboardResponse, response);
}

void LocalServerStandings::HandleJournal(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<Packets::JournalRequest>(body);
    Packets::JournalResponse response;
    response.Category = request.Category;
    response.Entries = Journal(connection.PlayerId(), request.Category);
    _output.Send(connection, PacketType::JournalResponse, response);
}

// --- skill tree and workshop -----------------------------------------------------------------------------

namespace {
bool InSafeHaven(const ServerConnection& connection) {
    return Maps::ClusterConfig::IsSafeHaven(connection.Account->MapId);
}
}  // namespace

// Can be called outside Handle, hence its own login check before the account is used. The result
// None marks the skill tree snapshot as plain state and not the answer to a commit.
void LocalServerStandings::SendProgress(ServerConnection& connection) {
    if (!connection.IsLoggedIn()) return;
    Progress& progress = ProgressOf(connection.PlayerId());
    const std::int32_t points = SkillTreeCatalog::PointsAt(connection.Account->Level);
    _output.Send(connection, PacketType::SkillTreeSnapshot,
                 Packets::SkillTreeSnapshot{SlotF, SlotV, progress.nodes, static_cast<std::uint16_t>(points),
                                            Packets::SkillTreeResult::None});
    Packets::WorkshopSnapshot workshop;
    workshop.Steps = {progress.workshopSteps.begin(), progress.workshopSteps.end()};
    _output.Send(connection, PacketType::WorkshopSnapshot, workshop);
    _output.Send(connection, PacketType::RuneSnapshot,
                 Packets::RuneSnapshot{{progress.runePoints.begin(), progress.runePoints.end()}});
}

void LocalServerStandings::HandleSkillTreeCommit(ServerConnection& connection, ByteReader& body) {
    const auto commit = Read<Packets::SkillTreeCommit>(body);
    Progress& progress = ProgressOf(connection.PlayerId());
    const std::int32_t points = SkillTreeCatalog::PointsAt(connection.Account->Level);
    // Outside a safe haven the nodes are not validated at all. From here on each check runs only
    // while the result is still Ok, so the first refusal is the one reported.
    Packets::SkillTreeResult result = InSafeHaven(connection)
                                          ? SkillTreeCatalog::Validate(commit.Nodes, SlotF, SlotV, points)
                                          : Packets::SkillTreeResult::NotInSafeHaven;
    // Compares the stored nodes with the requested ones, so it has to run before the stored ones
    // are replaced.
    const std::int32_t cost = SkillTreeCatalog::RespecCost(progress.nodes, commit.Nodes);
    // The client sends the cost it showed the player. If it accepted 100 and the cost is now 120,
    // the commit is refused instead of charging a different amount.
    if (result == Packets::SkillTreeResult::Ok && static_cast<std::int64_t>(commit.AcceptedGoldCost) != cost) {
        result = Packets::SkillTreeResult::PriceChanged;
    }
    LocalServerEconomy::Wallet& wallet = _economy.MutableWallet(connection.PlayerId());
    if (result == Packets::SkillTreeResult::Ok && wallet.Gold < cost) result = Packets::SkillTreeResult::NotEnoughGold;
    if (result == Packets::SkillTreeResult::Ok) {
        // A commit that costs nothing leaves the wallet alone and writes no journal entry.
        if (cost > 0) {
            wallet.Gold -= cost;
            Packets::JournalEntry entry;
            entry.Kind = Packets::JournalKind::SkillTreeRespec;
            entry.Gold = -cost;
            AddJournal(connection.PlayerId(), Packets::JournalCategory::Economy, entry);
            _economy.SendWallet(connection);
        }
        progress.nodes = commit.Nodes;
    }
    // Sent for success and refusal alike. After a refusal it carries the unchanged stored nodes,
    // so the client can return to them.
    _output.Send(connection, PacketType::SkillTreeSnapshot,
                 Packets::SkillTreeSnapshot{SlotF, SlotV, progress.nodes, static_cast<std::uint16_t>(points), result});
}

std::int32_t LocalServerStandings::DiscountLevelOf(std::int32_t playerId) {
    return State::RuneCatalog::LevelOf(ProgressOf(playerId).runePoints[static_cast<std::size_t>(State::RuneBonus::Discount)]);
}

void LocalServerStandings::HandleWorkshopUpgrade(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<Packets::WorkshopUpgradeRequest>(body);
    Progress& progress = ProgressOf(connection.PlayerId());
    LocalServerEconomy::Wallet& wallet = _economy.MutableWallet(connection.PlayerId());
    Packets::WorkshopResult result = Packets::WorkshopResult::Ok;
    // Taken from the message unchecked; it may index the steps only after the size check below.
    const auto line = static_cast<std::size_t>(request.Line);
    const std::int32_t discountLevel = DiscountLevelOf(connection.PlayerId());
    std::int64_t price = 0;
    if (!InSafeHaven(connection)) {
        result = Packets::WorkshopResult::NotInSafeHaven;
    } else if (line >= progress.workshopSteps.size()) {
        result = Packets::WorkshopResult::InvalidLine;
    } else {
        // The steps already bought on this line; the request is about the next one. With 2 bought,
        // the price is that of step 3 and ExpectedStep must be 3.
        const std::int32_t step = progress.workshopSteps[line];
        price = WorkshopCatalog::PriceFor(request.Line, step + 1, discountLevel);
        if (step >= WorkshopCatalog::MaxSteps(request.Line)) {
            result = Packets::WorkshopResult::Maxed;
        } else if (request.ExpectedStep != step + 1) {
            // Also stops a repeated request: once step 3 is bought the next is 4, so a second
            // message asking for 3 is refused and not charged.
            result = Packets::WorkshopResult::StepChanged;
        } else if (static_cast<std::int64_t>(request.AcceptedPrice) != price) {
            result = Packets::WorkshopResult::PriceChanged;
        } else if (wallet.Gold < price) {
            // The same price is due in both currencies: a price of 500 takes 500 gold and 500
            // silver. Both balances are checked before either is reduced.
            result = Packets::WorkshopResult::NotEnoughGold;
        } else if (wallet.Silver < price) {
            result = Packets::WorkshopResult::NotEnoughSilver;
        } else {
            ++progress.workshopSteps[line];
            wallet.Gold -= price;
            wallet.Silver -= price;
            Packets::JournalEntry entry;
            entry.Kind = Packets::JournalKind::WorkshopUpgrade;
            // The journal refers to the line by its index and records both amounts as negative,
            // since they are spent.
            entry.RefId = static_cast<std::int64_t>(line);
            entry.Gold = -price;
            entry.Silver = -price;
            AddJournal(connection.PlayerId(), Packets::JournalCategory::Economy, entry);
            _economy.SendWallet(connection);
        }
    }
    // Reports the stored steps with the result and the requested line, so a client whose step was
    // out of date receives the current one along with the refusal.
    Packets::WorkshopSnapshot snapshot;
    snapshot.Steps = {progress.workshopSteps.begin(), progress.workshopSteps.end()};
    snapshot.Result = result;
    snapshot.Line = request.Line;
    _output.Send(connection, PacketType::WorkshopSnapshot, snapshot);
}

}  // namespace QELT::Server
