-- A reviewer's account: one per person who reviews submissions with quenbo-review. It is never
-- compiled into any program and its password is typed at start, so it may do what the review
-- does, which the members' account may not: move an accepted submission into a resource table,
-- pay its reward, set a member's state. It may do nothing else: no DELETE, no DROP, no change of
-- a password, a listed resource, the settings row or the review log.
--
-- Run it as an administrator with the community database as the current database, once per
-- reviewer and host, after filling in {{REVIEWER}}, {{HOST}} and {{REVIEWER_PASSWORD}}
-- (`scripts/db review-account --name N --password P` does this). Running it again resets the
-- account to these grants.

CREATE USER IF NOT EXISTS '{{REVIEWER}}'@'{{HOST}}' IDENTIFIED BY '{{REVIEWER_PASSWORD}}';
ALTER USER '{{REVIEWER}}'@'{{HOST}}' IDENTIFIED BY '{{REVIEWER_PASSWORD}}';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM '{{REVIEWER}}'@'{{HOST}}';

-- The queue: read every submission, decide one by its state.
GRANT SELECT, UPDATE (`审核状态`) ON `投稿审核` TO '{{REVIEWER}}'@'{{HOST}}';

-- Members: the submitter's count, balance, receipt and review flag; a member's state. 密码, 账号
-- and ID stay as they are.
GRANT SELECT (`账号`, `Quenbo币`, `投稿量`, `帐号状态`, `回执消息`, `正在审核的资源`),
  UPDATE (`Quenbo币`, `投稿量`, `帐号状态`, `回执消息`, `正在审核的资源`)
  ON `Quenbo登录验证` TO '{{REVIEWER}}'@'{{HOST}}';

-- The resource tables: read for the duplicate warning, a new row for an accepted submission
-- (its 序号 is the server's). A listed resource is never changed or removed.
GRANT SELECT, INSERT (`ID`, `标题`, `更新时间`, `说明`, `地址`) ON `精品资源` TO '{{REVIEWER}}'@'{{HOST}}';
GRANT SELECT, INSERT (`ID`, `标题`, `更新时间`, `说明`, `地址`) ON `编程源码` TO '{{REVIEWER}}'@'{{HOST}}';
GRANT SELECT, INSERT (`ID`, `标题`, `更新时间`, `说明`, `地址`) ON `软件辅助` TO '{{REVIEWER}}'@'{{HOST}}';
GRANT SELECT, INSERT (`ID`, `标题`, `更新时间`, `说明`, `地址`) ON `活动线报` TO '{{REVIEWER}}'@'{{HOST}}';

-- The member-facing receipts: appended only.
GRANT INSERT (`ID`, `回执消息`) ON `审核回执` TO '{{REVIEWER}}'@'{{HOST}}';

-- The review log: read (who decided a submission), appended to; its time is the server's.
GRANT SELECT, INSERT (`审核员`, `投稿序号`, `账号`, `决定`, `原因`) ON `审核记录` TO '{{REVIEWER}}'@'{{HOST}}';

-- The reward an accepted submission earns, from the settings row.
GRANT SELECT (`语句`, `投稿奖励`) ON `Quenbo盒子设置` TO '{{REVIEWER}}'@'{{HOST}}';
