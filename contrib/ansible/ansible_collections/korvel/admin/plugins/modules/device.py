#!/usr/bin/python3
# -*- coding: utf-8 -*-
# Copyright (c) 2026 The Korvel Administrator developers
# SPDX-License-Identifier: MIT

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: device
short_description: Give a Korvel device its IPv4 settings
version_added: "1.0.0"
description:
  - Gives the Korvel device with the ID I(id) static IPv4 settings or DHCP, by running
    C(korvelctl set ID ... --format json) on the managed host.
  - Devices are found by a broadcast search, so the managed host must be on the devices' network; run the
    task on one host per site (see the collection's README).
  - A device that reports the settings already is sent nothing, and the task is C(ok); otherwise it is
    C(changed) once the device reports the new settings.
  - In check mode C(korvelctl) runs with C(--dry-run), so the search goes out and every check is made, but no
    IPv4 command is sent.
  - Needs C(korvelctl) on the managed host's C(PATH).
options:
  id:
    description:
      - The device's ID, as C(korvelctl list) shows it. Leading zeros and letter case do not matter.
      - Quote it in YAML, as C("1E5") for instance; unquoted, YAML may read it as a number.
    type: str
    required: true
  dhcp:
    description:
      - The device obtains its settings by DHCP. Then I(address), I(mask) and I(gateway) are not taken.
      - Otherwise all three are required.
    type: bool
    default: false
  address:
    description:
      - The static IPv4 address, checked and normalised as C(korvelctl) does (C(192.168.001.010) is C(192.168.1.10)).
    type: str
  mask:
    description:
      - The subnet mask.
    type: str
  gateway:
    description:
      - The default gateway; C(0.0.0.0) for none.
    type: str
  interface:
    description:
      - Search and send only on these network interfaces of the managed host.
      - Empty, every interface that can reach devices.
    type: list
    elements: str
    default: []
  force:
    description:
      - Send settings that would cut the device off, or that a twin (another device answering to the same ID) on
        its links would take too. Without it, such a task fails and nothing is sent.
      - It does not send settings the device reports already.
    type: bool
    default: false
  wait:
    description:
      - Seconds the device has to answer the search, above 0 and up to 3600; C(korvelctl)'s default (2) when not given.
    type: float
notes:
  - The task fails with C(korvelctl)'s message when it exits with status 1 (the system refused to send), 2 (a refused
    value, settings that would cut the device off, or a twin, without I(force); nothing was sent) or 3 (the device did
    not answer, or did not confirm the new settings).
  - Supports check mode and diff mode.
seealso:
  - name: korvelctl(1)
    description: The command line this module runs, and its C(set --format json) result.
author:
  - Korvel Administrator developers
"""

EXAMPLES = r"""
- name: The reception's device on a static address
  korvel.admin.device:
    id: 00A1B2
    address: 192.168.10.50
    mask: 255.255.255.0
    gateway: 192.168.10.1

- name: The warehouse gate by DHCP, searching on eth1 alone for up to 5 seconds
  korvel.admin.device:
    id: 00A1B4
    dhcp: true
    interface: [eth1]
    wait: 5

- name: Every device of the site from the inventory
  korvel.admin.device:
    id: "{{ item.id }}"
    address: "{{ item.address }}"
    mask: "{{ item.mask }}"
    gateway: "{{ item.gateway }}"
  loop: "{{ korvel_devices }}"
"""

RETURN = r"""
outcome:
  description:
    - What became of the change, as C(korvelctl set --format json) names it, such as C(confirmed), C(unchanged) or
      C(would-change) (check mode); korvelctl(1) lists them all.
  returned: when korvelctl got as far as the search
  type: str
  sample: confirmed
interface:
  description: The interface of the managed host the device answered on.
  returned: when the device answered
  type: str
  sample: eth0
before:
  description: The settings the device reported before the task.
  returned: when the device answered
  type: dict
  sample: {"dhcp": true, "address": "192.168.10.23", "mask": "255.255.255.0", "gateway": "192.168.10.1"}
after:
  description: The settings asked for; under DHCP I(address), I(mask) and I(gateway) are null.
  returned: when korvelctl got as far as the search
  type: dict
  sample: {"dhcp": false, "address": "192.168.10.50", "mask": "255.255.255.0", "gateway": "192.168.10.1"}
rc:
  description: korvelctl's exit status.
  returned: always
  type: int
  sample: 0
stderr_lines:
  description: What korvelctl said, line by line.
  returned: always
  type: list
  elements: str
  sample: ["00A1B2: confirmed static 192.168.10.50 255.255.255.0 192.168.10.1"]
"""

import json

from ansible.module_utils.basic import AnsibleModule

STATIC_VALUES = ("address", "mask", "gateway")


def seconds(value):
    # korvelctl takes at most three decimals and no exponent.
    return ("%.3f" % value).rstrip("0").rstrip(".")


def arguments(params, check_mode):
    command = ["set", params["id"]]
    if params["dhcp"]:
        command.append("--dhcp")
    else:
        command.append("--static")
        command.extend(params[name] for name in STATIC_VALUES)
    for name in params["interface"]:
        command.extend(["--interface", name])
    if params["force"]:
        command.append("--force")
    if params["wait"] is not None:
        command.extend(["--wait", seconds(params["wait"])])
    if check_mode:
        command.append("--dry-run")
    command.extend(["--format", "json"])
    return command


def device_result(stdout):
    """The one object of korvelctl's array, or None when it printed none (a refusal before the search)."""
    try:
        results = json.loads(stdout)
    except ValueError:
        return None
    if not isinstance(results, list) or len(results) != 1 or not isinstance(results[0], dict):
        return None
    return results[0]


def main():
    module = AnsibleModule(
        argument_spec=dict(
            id=dict(type="str", required=True),
            dhcp=dict(type="bool", default=False),
            address=dict(type="str"),
            mask=dict(type="str"),
            gateway=dict(type="str"),
            interface=dict(type="list", elements="str", default=[]),
            force=dict(type="bool", default=False),
            wait=dict(type="float"),
        ),
        required_if=[("dhcp", False, STATIC_VALUES)],
        supports_check_mode=True,
    )
    params = module.params
    if params["dhcp"]:
        given = [name for name in STATIC_VALUES if params[name] is not None]
        if given:
            module.fail_json(msg="dhcp takes no %s" % ", ".join(given))
    if params["wait"] is not None and not 0 < params["wait"] <= 3600:
        module.fail_json(msg="wait takes seconds above 0 and up to 3600, not %s" % params["wait"])

    korvelctl = module.get_bin_path("korvelctl", required=True)
    rc, stdout, stderr = module.run_command([korvelctl] + arguments(params, module.check_mode))
    said = stderr.splitlines()
    result = dict(rc=rc, stderr_lines=said, changed=False)
    device = device_result(stdout)
    if device is not None:
        result.update((key, device.get(key)) for key in ("outcome", "interface", "before", "after"))
        if module._diff and device.get("before") is not None:
            result["diff"] = dict(before=device["before"], after=device["after"])
    if rc != 0:
        module.fail_json(msg="\n".join(said) or "korvelctl exited with status %d" % rc, **result)
    if device is None:
        module.fail_json(msg="korvelctl printed no result: %s" % stdout.strip(), **result)
    result["changed"] = bool(device.get("changed"))
    module.exit_json(**result)


if __name__ == "__main__":
    main()
